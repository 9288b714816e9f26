<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name></name>
    <message id="txt_accuracy_title">
        <source>Test accuracy at this centre</source>
        <translation>Accuratezza degli esami in questo centro</translation>
    </message>
    <message id="txt_accuracy_reference">
        <source>Reference standard: involved = pathologic N2/N3, or, without a pathologic N, a positive TBNA, EBUS/EUS or mediastinoscopy/VATS (a positive cytology taken as proof); not involved = pathologic N0/N1; otherwise unverified. A positive TBNA or EBUS/EUS that is the only proof counts as a true positive for it, so their specificity rests on operated reports only.</source>
        <translation>Standard di riferimento: interessamento = N patologico N2/N3 o, senza N patologico, TBNA, EBUS/EUS o mediastinoscopia/VATS positiva (la citologia positiva è presa come prova); nessun interessamento = N patologico N0/N1; altrimenti non verificato. Una TBNA o EBUS/EUS positiva che è l&apos;unica prova conta per sé come vero positivo, per cui la loro specificità si basa sui soli reperti operati.</translation>
    </message>
    <message id="txt_accuracy_counts">
        <source>%1 reports: involved %2 by pathology and %3 by cytology, not involved %4, unverified %5</source>
        <translation>%1 reperti: con interessamento %2 per istologia e %3 per citologia, senza interessamento %4, non verificati %5</translation>
    </message>
    <message id="txt_accuracy_test_ct">
        <source>CT</source>
        <translation>TC</translation>
    </message>
    <message id="txt_accuracy_test_tbna">
        <source>TBNA</source>
        <translation>TBNA</translation>
    </message>
    <message id="txt_accuracy_test_ebus">
        <source>EBUS/EUS</source>
        <translation>EBUS/EUS</translation>
    </message>
    <message id="txt_accuracy_test_pet_small">
        <source>PET-CT, CT not positive (nodes under 1 cm)</source>
        <translation>PET-TC, TC non positiva (linfonodi sotto 1 cm)</translation>
    </message>
    <message id="txt_accuracy_test_pet_large">
        <source>PET-CT, CT positive (nodes of 1 cm or more)</source>
        <translation>PET-TC, TC positiva (linfonodi da 1 cm in su)</translation>
    </message>
    <message id="txt_accuracy_test_heading">
        <source>%1: done in %2 reports</source>
        <translation>%1: eseguita in %2 reperti</translation>
    </message>
    <message id="txt_accuracy_undefined">
        <source>undefined</source>
        <translation>non definito</translation>
    </message>
    <message id="txt_accuracy_proportion">
        <source>%1 (Wilson %2-%3, exact %4-%5)</source>
        <translation>%1 (Wilson %2-%3, esatto %4-%5)</translation>
    </message>
    <message id="txt_accuracy_ratio">
        <source>%1 (%2-%3)</source>
        <translation>%1 (%2-%3)</translation>
    </message>
    <message id="txt_accuracy_col_reference">
        <source>Reference standard</source>
        <translation>Standard di riferimento</translation>
    </message>
    <message id="txt_accuracy_col_naive">
        <source>Operated only</source>
        <translation>Solo operati</translation>
    </message>
    <message id="txt_accuracy_col_settings">
        <source>Settings</source>
        <translation>Settaggi</translation>
    </message>
    <message id="txt_accuracy_row_table">
        <source>TP / FP / FN / TN</source>
        <translation>VP / FP / FN / VN</translation>
    </message>
    <message id="txt_accuracy_row_sensitivity">
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message id="txt_accuracy_row_specificity">
        <source>Specificity</source>
        <translation>Specificità</translation>
    </message>
    <message id="txt_accuracy_row_lr_positive">
        <source>LR+</source>
        <translation>LR+</translation>
    </message>
    <message id="txt_accuracy_row_lr_negative">
        <source>LR-</source>
        <translation>LR-</translation>
    </message>
    <message id="txt_accuracy_unverified">
        <source>Unverified: %1 positive, %2 negative</source>
        <translation>Non verificati: %1 positivi, %2 negativi</translation>
    </message>
    <message id="txt_accuracy_not_enough">
        <source>No proposal: fewer than %1 involved or %1 not involved verified reports</source>
        <translation>Nessuna proposta: meno di %1 reperti verificati con interessamento o %1 senza</translation>
    </message>
    <message id="txt_accuracy_clamped">
        <source>%1% (brought into 1-99%)</source>
        <translation>%1% (ricondotto a 1-99%)</translation>
    </message>
    <message id="txt_accuracy_proposed">
        <source>Proposed: sensitivity %1, specificity %2</source>
        <translation>Proposta: sensibilità %1, specificità %2</translation>
    </message>
    <message id="txt_accuracy_proposal_title">
        <source>The proposal against the current accuracies</source>
        <translation>La proposta a confronto con le accuratezze attuali</translation>
    </message>
    <message id="txt_accuracy_no_proposal">
        <source>No proposal: no test has %1 involved and %1 not involved verified reports.</source>
        <translation>Nessuna proposta: nessun esame ha %1 reperti verificati con interessamento e %1 senza.</translation>
    </message>
    <message id="txt_accuracy_on_verified">
        <source>Final estimate on the %1 verified reports, %2 involved (every verified report, also those involved on cytology alone, whose estimate holds that cytology&apos;s LR+: not comparable with the cohort&apos;s figures, which rest on operated patients):</source>
        <translation>Stima finale sui %1 reperti verificati, %2 con interessamento (tutti i reperti verificati, anche quelli con interessamento per sola citologia, la cui stima contiene il LR+ di quella citologia: non confrontabili con le cifre della coorte, che si basano sui pazienti operati):</translation>
    </message>
    <message id="txt_accuracy_on_operated">
        <source>The same on the %1 operated reports (a pathologic N), %2 involved, as the cohort&apos;s figures:</source>
        <translation>Lo stesso sui %1 reperti operati (con N patologico), %2 con interessamento, come le cifre della coorte:</translation>
    </message>
    <message id="txt_accuracy_col_current">
        <source>Current</source>
        <translation>Attuali</translation>
    </message>
    <message id="txt_accuracy_col_proposed">
        <source>Proposed</source>
        <translation>Proposte</translation>
    </message>
    <message id="txt_accuracy_col_held_out">
        <source>Held out</source>
        <translation>Fuori campione</translation>
    </message>
    <message id="txt_accuracy_cv_title">
        <source>Cross-validation across accounts (each account with the accuracies proposed from the others)</source>
        <translation>Validazione incrociata tra account (ogni account con le accuratezze proposte dagli altri)</translation>
    </message>
    <message id="txt_accuracy_cv_fold">
        <source>%1: %2 verified reports, %3 involved, %4 tests updated from the other accounts</source>
        <translation>%1: %2 reperti verificati, %3 con interessamento, %4 esami aggiornati dagli altri account</translation>
    </message>
    <message id="txt_accuracy_cv_too_few">
        <source>Not done: it needs %1 accounts with verified reports, there are %2.</source>
        <translation>Non eseguita: servono %1 account con reperti verificati, ce ne sono %2.</translation>
    </message>
    <message id="txt_accuracy_cv_too_few_one">
        <source>Not done: it needs %1 accounts with verified reports, there is only one.</source>
        <translation>Non eseguita: servono %1 account con reperti verificati, ce n&apos;è solo uno.</translation>
    </message>
    <message id="txt_accuracy_cv_no_update">
        <source>No account&apos;s held-out accuracies differed from the settings: the update could not be checked.</source>
        <translation>Per nessun account le accuratezze fuori campione differiscono dai settaggi: l&apos;aggiornamento non si può verificare.</translation>
    </message>
    <message id="txt_accuracy_cv_scope">
        <source>Held-out figures, as those above, on every verified report of each account, also those involved on cytology alone: not comparable with the cohort&apos;s figures on operated patients.</source>
        <translation>Cifre fuori campione, come quelle sopra, su tutti i reperti verificati di ogni account, anche quelli con interessamento per sola citologia: non confrontabili con le cifre della coorte sui pazienti operati.</translation>
    </message>
    <message id="txt_accuracy_cv_brier_only">
        <source>This verdict rests on the Brier score alone: calibration, slope and C may tell otherwise.</source>
        <translation>Questo giudizio si basa solo sul punteggio di Brier: calibrazione, pendenza e C possono dire altro.</translation>
    </message>
    <message id="txt_accuracy_cv_helped">
        <source>The update helped out of centre: on accounts it was not measured on, the Brier score is lower than with the current settings.</source>
        <translation>L&apos;aggiornamento ha aiutato fuori centro: sugli account su cui non è stato misurato, il punteggio di Brier è più basso che con i settaggi attuali.</translation>
    </message>
    <message id="txt_accuracy_cv_hurt">
        <source>The update did not help out of centre: on accounts it was not measured on, the Brier score is higher than with the current settings.</source>
        <translation>L&apos;aggiornamento non ha aiutato fuori centro: sugli account su cui non è stato misurato, il punteggio di Brier è più alto che con i settaggi attuali.</translation>
    </message>
    <message id="txt_accuracy_cv_unchanged">
        <source>The update changed nothing out of centre: the Brier score is the same as with the current settings.</source>
        <translation>L&apos;aggiornamento non ha cambiato nulla fuori centro: il punteggio di Brier è lo stesso che con i settaggi attuali.</translation>
    </message>
    <message id="txt_accuracy_explain_figures">
        <source>What the figures are. Sensitivity: of the patients with involved mediastinal nodes, the share the test called positive. Specificity: of those without, the share it called negative. LR+ and LR-: how much a positive or a negative result multiplies the odds of involvement, which is how the estimate uses a test. Each figure has its 95% interval (Wilson&apos;s and the exact one for the shares, one on the log scale for the ratios): a wide interval means few patients, and the figure may be far from the truth.</source>
        <translation>Che cosa sono le cifre. Sensibilità: dei pazienti con linfonodi mediastinici interessati, la quota che l&apos;esame ha dato positiva. Specificità: di quelli senza, la quota che ha dato negativa. LR+ e LR-: di quanto un risultato positivo o negativo moltiplica la probabilità (odds) di interessamento, che è come la stima usa un esame. Ogni cifra ha il suo intervallo al 95% (di Wilson ed esatto per le quote, su scala logaritmica per i rapporti): un intervallo ampio vuol dire pochi pazienti, e la cifra può essere lontana dal vero.</translation>
    </message>
    <message id="txt_accuracy_explain_naive">
        <source>Why the figures on operated patients alone mislead. A positive needle cytology (TBNA, EBUS/EUS) usually ends the work-up without surgery, so those patients never get a pathologic N. Counted among operated patients only, a needle test keeps mostly its false negatives: it looks far less sensitive than it is, and its specificity looks perfect. Such figures in the settings make the estimate worse.</source>
        <translation>Perché le cifre sui soli operati ingannano. Una citologia con ago positiva (TBNA, EBUS/EUS) di solito chiude l&apos;iter senza chirurgia, e quei pazienti non hanno mai un N patologico. Contato sui soli operati, un esame con ago conserva soprattutto i suoi falsi negativi: sembra molto meno sensibile di quanto sia, e la sua specificità sembra perfetta. Cifre così nei settaggi peggiorano la stima.</translation>
    </message>
    <message id="txt_accuracy_explain_assumptions">
        <source>What the reference standard assumes. A positive cytology is taken as true involvement, as the EBUS literature does, so TBNA and EBUS/EUS can show a false positive only in operated patients: their specificity rests on those alone. Patients with neither a pathologic N nor a positive cytology are left out and assumed missing at random: if the negative patients who were not operated differ from those who were, the figures are biased. A false-positive cytology, counted as involvement, also makes a negative CT or PET-CT of that patient a false negative: it pulls their sensitivity down too.</source>
        <translation>Che cosa assume lo standard di riferimento. Una citologia positiva è presa come interessamento vero, come fa la letteratura sull&apos;EBUS, per cui TBNA ed EBUS/EUS possono mostrare un falso positivo solo nei pazienti operati: la loro specificità si basa solo su di essi. I pazienti senza N patologico e senza citologia positiva sono esclusi e si assume che manchino a caso: se i negativi non operati differiscono da quelli operati, le cifre sono distorte. Una citologia falsamente positiva, contata come interessamento, rende anche la TC o la PET-TC negativa di quel paziente un falso negativo: abbassa anche la loro sensibilità.</translation>
    </message>
    <message id="txt_accuracy_explain_update">
        <source>What adopting assumes. The estimate chains the tests one after the other, each with its own likelihood ratio: it assumes the tests independent given N. Tests that err on the same patients make the chained estimate too confident. A proposal is only a proposal: compare the figures with the current and the proposed accuracies, and the cross-validation across accounts, before saving it in the settings.</source>
        <translation>Che cosa assume l&apos;adozione. La stima concatena gli esami uno dopo l&apos;altro, ciascuno con il suo rapporto di verosimiglianza: assume gli esami indipendenti dato N. Esami che sbagliano sugli stessi pazienti rendono la stima concatenata troppo sicura. Una proposta è solo una proposta: confronta le cifre con le accuratezze attuali e proposte, e la validazione incrociata tra account, prima di salvarla nei settaggi.</translation>
    </message>
    <message id="txt_accuracy_tab">
        <source>Test accuracy</source>
        <translation>Accuratezza degli esami</translation>
    </message>
    <message id="txt_accuracy_col_test">
        <source>Test</source>
        <translation>Esame</translation>
    </message>
    <message id="txt_accuracy_col_done">
        <source>Done</source>
        <translation>Eseguiti</translation>
    </message>
    <message id="txt_accuracy_col_naive_shares">
        <source>Operated only: sensitivity / specificity</source>
        <translation>Solo operati: sensibilità / specificità</translation>
    </message>
    <message id="txt_accuracy_use">
        <source>Use these accuracies</source>
        <translation>Usa queste accuratezze</translation>
    </message>
    <message id="txt_accuracy_use_hint">
        <source>Opens the settings window with the proposed accuracies filled in: nothing is saved until you press Save there.</source>
        <translation>Apre la finestra dei settaggi con le accuratezze proposte già inserite: nulla viene salvato finché non premi Salva.</translation>
    </message>
    <message id="txt_accuracy_use_refused">
        <source>No proposal to use: no test has %1 involved and %1 not involved verified reports.</source>
        <translation>Nessuna proposta da usare: nessun esame ha %1 reperti verificati con interessamento e %1 senza.</translation>
    </message>
    <message id="txt_threshold_satisfied">
        <source>Surgery threshold satisfied</source>
        <translation>Soglia chirurgica superata</translation>
    </message>
    <message id="txt_threshold_not_reached">
        <source>Surgery threshold not reached</source>
        <translation>Soglia chirurgica non raggiunta</translation>
    </message>
    <message id="txt_threshold_not_reached_cytology">
        <source>Surgery threshold not reached with negative citology</source>
        <translation>Soglia chirurgica non raggiunta con citologia negativa</translation>
    </message>
    <message id="txt_risk_below_threshold">
        <source>Estimated risk of mediastinal nodal metastases &lt;8%, acceptable indication for surgery</source>
        <translation>Rischio stimato di metastasi linfonodali mediastiniche &lt;8%, compatibile con indicazione chirurgica</translation>
    </message>
    <message id="txt_confirm_by_surgery">
        <source>Confirmation suggested by means of stadiative surgery</source>
        <translation>Indicata procedura stadiativa chirurgica di conferma</translation>
    </message>
    <message id="txt_after_surgery_eligible">
        <source>After surgical staging procedure, patient eligible for surgery.</source>
        <translation>Dopo verifica chirurgica, paziente candidabile a chirurgia.</translation>
    </message>
    <message id="txt_after_surgery_ruled_out">
        <source>After surgical staging procedure, patient ruled out from surgery.</source>
        <translation>Dopo verifica chirurgica, paziente escluso da chirurgia.</translation>
    </message>
    <message id="txt_mediastinoscopy_title">
        <source>Mediastinoscopy/VATS</source>
        <translation>Mediastinoscopia/VATS</translation>
    </message>
    <message id="txt_status_load_failed">
        <source>Ready. (Couldn&apos;t load local values. Go to Run&gt;Settings&gt;Save changes to force a reset)</source>
        <translation>Pronto. (Errore nel caricamento dei settaggi locali. Vai menu Azioni&gt;Impostazioni&gt;Salva Modifiche per forzare reset)</translation>
    </message>
    <message id="txt_status_loaded">
        <source>Ready. (Local values loaded)</source>
        <translation>Pronto. (Settaggi locali importati)</translation>
    </message>
    <message id="txt_accuracy_inverted">
        <source>%1: sensitivity + specificity is 100 or less, so LR+ ≤ 1 and LR- ≥ 1: a positive result does not raise the estimate and a negative one does not lower it. Check the values; they can still be saved.</source>
        <translation>%1: sensibilità + specificità vale 100 o meno, quindi LR+ ≤ 1 e LR- ≥ 1: un risultato positivo non alza la stima e uno negativo non la abbassa. Controllare i valori; si possono comunque salvare.</translation>
    </message>
    <message id="txt_proxy_enabled">
        <source>PROXY enabled.</source>
        <translation>PROXY abilitato.</translation>
    </message>
    <message id="txt_unsaved_exit">
        <source>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to exit?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>ATTENTO! Sembra che tu abbia inserito nuovi elementi ma non abbia salvato.
<byte value="xd"/>
<byte value="xd"/>Sei sicuro di voler uscire?</translation>
    </message>
    <message id="txt_unsaved_replace">
        <source>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to replace the current DB?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>ATTENTO! Sembra che tu abbia inserito nuovi elementi ma non abbia salvato.
<byte value="xd"/>
<byte value="xd"/>Sei sicuro di voler sostituire il DB corrente?</translation>
    </message>
    <message id="txt_remember_exit">
        <source>REMEMBER: save changes before leaving. Are you sure you want to exit?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>RICORDA: salva e carica sul server il tuo lavoro prima di uscire.
<byte value="xd"/>Vuoi abbandonare il programma?</translation>
    </message>
    <message id="txt_db_count_prefix">
        <source>Current DB contains</source>
        <translation>DB corrente composto da</translation>
    </message>
    <message id="txt_db_count_suffix">
        <source>reports</source>
        <translation>reperti</translation>
    </message>
    <message id="txt_id_empty_save">
        <source>ID field empty. Can&apos;t save this report without an ID.</source>
        <translation>Campo ID (necessario) vuoto!</translation>
    </message>
    <message id="txt_no_report_selected">
        <source>No report selected.</source>
        <translation>Nessun reperto selezionato.</translation>
    </message>
    <message id="txt_confirm_overwrite">
        <source>This will overwrite the selected report with the current one. Sure?</source>
        <translation>Questo sostituira il report selezionato con quello attuale. Sicuro?</translation>
    </message>
    <message id="txt_undo">
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message id="txt_redo">
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message id="txt_undo_append">
        <source>Undo append</source>
        <translation>Annulla aggiunta</translation>
    </message>
    <message id="txt_undo_overwrite">
        <source>Undo overwrite</source>
        <translation>Annulla sovrascrittura</translation>
    </message>
    <message id="txt_undo_delete">
        <source>Undo delete</source>
        <translation>Annulla eliminazione</translation>
    </message>
    <message id="txt_redo_append">
        <source>Redo append</source>
        <translation>Ripeti aggiunta</translation>
    </message>
    <message id="txt_redo_overwrite">
        <source>Redo overwrite</source>
        <translation>Ripeti sovrascrittura</translation>
    </message>
    <message id="txt_redo_delete">
        <source>Redo delete</source>
        <translation>Ripeti eliminazione</translation>
    </message>
    <message id="txt_confirm_clear">
        <source>Did you save your data?
<byte value="xd"/>
<byte value="xd"/>Are you sure you want to clear current local data?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>Hai salvato i dati correnti?
<byte value="xd"/>
<byte value="xd"/>Vuoi cancellare tutti i dati del DB locale corrente?</translation>
    </message>
    <message id="txt_report_loaded">
        <source>Valid report loaded.</source>
        <translation>Reperto importato correttamente.</translation>
    </message>
    <message id="txt_invalid_code">
        <source>Invalid code. Check your paste and copy.</source>
        <translation>Codice non valido. Controlla il testo incollato.</translation>
    </message>
    <message id="txt_id_not_8bit">
        <source>The ID holds a character that a report cannot carry; change the ID.</source>
        <translation>L&apos;ID contiene un carattere che un reperto non può contenere; modifica l&apos;ID.</translation>
    </message>
    <message id="txt_account_not_8bit">
        <source>The account name holds a character that a report cannot carry; the installation&apos;s account list must change it.</source>
        <translation>Il nome dell&apos;account contiene un carattere che un reperto non può contenere; va cambiato nell&apos;elenco degli account dell&apos;installazione.</translation>
    </message>
    <message id="txt_report_to_clipboard">
        <source>Report sent to Clipboard.</source>
        <translation>Reperto inviato agli appunti</translation>
    </message>
    <message id="txt_report_saved_text">
        <source>Report saved as text-file</source>
        <translation>Reperto salvato come file di testo</translation>
    </message>
    <message id="txt_db_empty_upload">
        <source>Current DB is empty! Can&apos;t upload empty DBs to server.</source>
        <translation>Database corrente vuoto! Non è possibile salvarlo.</translation>
    </message>
    <message id="txt_confirm_upload">
        <source>Do you really want to save the current DB to the server? The previous version will no longer be promptly available (archived).</source>
        <translation>Salvo il database corrente sul server? La copia meno recente verrà archiviata.</translation>
    </message>
    <message id="txt_confirm_download">
        <source>Do you really want to download the newest DB from the server? You will lose all current unsaved data.</source>
        <translation>Carico l&apos;ultimo database salvato dal server? Perderai tutti i dati correnti non salvati.</translation>
    </message>
    <message id="txt_download_ok">
        <source>Downloaded successfully!</source>
        <translation>Download dal server eseguito con successo!</translation>
    </message>
    <message id="txt_no_db_on_server">
        <source>No saved DB found on server.</source>
        <translation>Non risulta alcun precedente salvataggio sul server per questo utente.</translation>
    </message>
    <message id="txt_transfer_failed">
        <source>Couldn&apos;t transfer data.</source>
        <translation>Trasferimento dati non riuscito.</translation>
    </message>
    <message id="txt_transfer_advice">
        <source>Try again later, check proxy settings or get technical assistance.</source>
        <translation>Riprovare più tardi, controllare impostazioni del proxy o contattare l&apos;assistenza tecnica.</translation>
    </message>
    <message id="txt_retrieve_refused">
        <source>%1 cannot be retrieved (%2); trying the next newest file.</source>
        <extracomment>Transfer log lines about files the server would not give or that did not decode: names from the server, the server&apos;s reply, the reason (in English, as the transfer errors).</extracomment>
        <translation>Impossibile scaricare %1 (%2); provo con il file più recente tra i rimanenti.</translation>
    </message>
    <message id="txt_folder_skipped">
        <source>Skipped %1: %2</source>
        <translation>Cartella %1 saltata: %2</translation>
    </message>
    <message id="txt_consolidation_nothing_read">
        <source>No folder&apos;s newest database could be read (%1): the list is left as it was.</source>
        <translation>Nessuna cartella ha un database più recente leggibile (%1): la lista resta com&apos;era.</translation>
    </message>
    <message id="txt_consolidation_skipped">
        <source>Not merged: %1. The newest database of these folders could not be read; the merged database holds the reports of the other folders only.</source>
        <translation>Non consolidate: %1. Il database più recente di queste cartelle non è leggibile; il database consolidato contiene solo i reperti delle altre cartelle.</translation>
    </message>
    <message id="txt_delete_gone">
        <source>%1 was no longer on the server (%2); counted as deleted.</source>
        <translation>%1 non era più sul server (%2); considerato eliminato.</translation>
    </message>
    <message id="txt_transfer_cancelled">
        <source>Transfer cancelled.</source>
        <translation>Trasferimento annullato.</translation>
    </message>
    <message id="txt_confirm_cancel_transfer">
        <source>Cancel the transfer? It stops at once and changes nothing here, as a failed transfer.</source>
        <translation>Annullare il trasferimento? Si ferma subito e non cambia nulla qui, come un trasferimento non riuscito.</translation>
    </message>
    <message id="txt_upload_connection_closed">
        <source>The server closed the connection during the upload.</source>
        <translation>Il server ha chiuso la connessione durante il caricamento.</translation>
    </message>
    <message id="txt_upload_ok_as">
        <source>Uploaded successfully! Stored as %1</source>
        <translation>Salvataggio sul server eseguito con successo! Salvato come %1</translation>
    </message>
    <message id="txt_upload_size_short">
        <source>The server kept %1 of the %2 bytes sent.</source>
        <translation>Il server ha conservato %1 dei %2 byte inviati.</translation>
    </message>
    <message id="txt_upload_size_mismatch">
        <source>The server holds %1 bytes for the %2 bytes sent; the sizes do not match.</source>
        <translation>Il server riporta %1 byte per i %2 byte inviati; le dimensioni non corrispondono.</translation>
    </message>
    <message id="txt_upload_stored_deleted">
        <source>The file was deleted and nothing was saved.</source>
        <translation>Il file è stato eliminato e non è stato salvato nulla.</translation>
    </message>
    <message id="txt_upload_stored_left">
        <source>The server refused to delete the file, which stays on the server as %1 (%2).</source>
        <translation>Il server ha rifiutato di eliminare il file, che resta sul server come %1 (%2).</translation>
    </message>
    <message id="txt_upload_names_taken">
        <source>The server folder already holds %1.EOD and every name with a suffix up to _99; nothing was replaced. Try again in a second.</source>
        <translation>La cartella del server contiene già %1.EOD e tutti i nomi con un suffisso fino a _99; nessun file è stato sostituito. Riprovare tra un secondo.</translation>
    </message>
    <message id="txt_web_request_sent">
        <source>Sending request to website... Done.</source>
        <translation>Mando richiesta al sito web... Fatto.</translation>
    </message>
    <message id="txt_id_empty_send">
        <source>ID field empty. You need to specify an ID before sending the report.</source>
        <translation>Campo ID vuoto. Devi specificare un ID reperto prima di mandarlo.</translation>
    </message>
    <message id="txt_open_file_sign_in">
        <source>%1 opens in your report list after you sign in with Password.</source>
        <extracomment>A report database given on the command line (`orbika FILE.eod`, or opened from the file manager); %1 is its name.</extracomment>
        <translation>%1 verrà aperto nella lista dei reperti dopo l&apos;accesso con Password.</translation>
    </message>
    <message id="txt_open_file_guest">
        <source>%1 was not opened: a guest has no report list.
<byte value="xd"/>Sign in (Run &gt; &lt;-- Login..., then Password) to open it in your list.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>%1 non è stato aperto: l&apos;ospite non ha una lista dei reperti.
<byte value="xd"/>Accedere (Azioni &gt; &lt;-- Login..., poi Password) per aprirlo nella propria lista.</translation>
    </message>
    <message id="txt_open_file_no_accounts">
        <source>%1 cannot be opened: this installation has no accounts to sign in with.</source>
        <translation>%1 non può essere aperto: questa installazione non ha account per l&apos;accesso.</translation>
    </message>
    <message id="txt_stage_group">
        <source>Stage %1</source>
        <extracomment>The pathologic stage group beside the TNM lists, in the report list and from orbika-cli.</extracomment>
        <translation>Stadio %1</translation>
    </message>
    <message id="txt_stage_occult">
        <source>Occult carcinoma</source>
        <translation>Carcinoma occulto</translation>
    </message>
    <message id="txt_stage_if_m0">
        <source>, if M0</source>
        <translation>, se M0</translation>
    </message>
    <message id="txt_stage_edition">
        <source>IASLC 9th ed.</source>
        <translation>IASLC 9a ed.</translation>
    </message>
    <message id="txt_stage_none">
        <source>No stage group</source>
        <translation>Stadio non attribuibile</translation>
    </message>
    <message id="txt_stage_m_assumed">
        <source>M not recorded: the group holds if M0</source>
        <translation>M non indicato: stadio valido se M0</translation>
    </message>
    <message id="txt_stage_mx_assumed">
        <source>MX (not assessed): the group holds if M0</source>
        <translation>MX (non valutato): stadio valido se M0</translation>
    </message>
    <message id="txt_stage_why_t_missing">
        <source>T not recorded</source>
        <translation>T non indicato</translation>
    </message>
    <message id="txt_stage_why_n_missing">
        <source>N not recorded</source>
        <translation>N non indicato</translation>
    </message>
    <message id="txt_stage_why_t0">
        <source>T0 has no stage group: no evidence of a primary tumour</source>
        <translation>T0 non ha uno stadio: nessuna evidenza di tumore primitivo</translation>
    </message>
    <message id="txt_stage_why_t_other">
        <source>T '%1' is not a category of the table</source>
        <translation>T '%1' non è una categoria della tabella</translation>
    </message>
    <message id="txt_stage_why_nx">
        <source>NX has no stage group: regional nodes not assessed</source>
        <translation>NX non ha uno stadio: linfonodi regionali non valutati</translation>
    </message>
    <message id="txt_stage_why_n_other">
        <source>N '%1' is not a category of the table</source>
        <translation>N '%1' non è una categoria della tabella</translation>
    </message>
    <message id="txt_stage_why_m_other">
        <source>M '%1' is not a category of the table</source>
        <translation>M '%1' non è una categoria della tabella</translation>
    </message>
    <message id="txt_stage_why_tis">
        <source>Tis has a stage group only with N0</source>
        <translation>Tis ha uno stadio solo con N0</translation>
    </message>
    <message id="txt_stage_why_tx">
        <source>TX has a stage group only with N0, as occult carcinoma</source>
        <translation>TX ha uno stadio solo con N0, come carcinoma occulto</translation>
    </message>
    <message id="txt_step_base">
        <source>Base</source>
        <extracomment>The chart of the estimate in the calculation log window and from orbika-cli.</extracomment>
        <translation>Base</translation>
    </message>
    <message id="txt_step_size">
        <source>Size</source>
        <translation>Dimensioni</translation>
    </message>
    <message id="txt_step_location">
        <source>Location</source>
        <translation>Sede</translation>
    </message>
    <message id="txt_step_pleural_contact">
        <source>Pleural contact</source>
        <translation>Contatto pleurico</translation>
    </message>
    <message id="txt_step_cea">
        <source>CEA</source>
        <translation>CEA</translation>
    </message>
    <message id="txt_step_n1">
        <source>N1</source>
        <translation>N1</translation>
    </message>
    <message id="txt_step_custom_rules">
        <source>Custom rules</source>
        <translation>Regole personalizzate</translation>
    </message>
    <message id="txt_step_ct">
        <source>CT</source>
        <translation>TC</translation>
    </message>
    <message id="txt_step_pet_ct">
        <source>PET-CT</source>
        <translation>PET-TC</translation>
    </message>
    <message id="txt_step_tbna">
        <source>TBNA</source>
        <translation>TBNA</translation>
    </message>
    <message id="txt_step_ebus">
        <source>EBUS/EUS</source>
        <translation>EBUS/EUS</translation>
    </message>
    <message id="txt_chart_probability_axis">
        <source>Probability (%)</source>
        <translation>Probabilità (%)</translation>
    </message>
    <message id="txt_chart_steps_axis">
        <source>Steps of the estimate</source>
        <translation>Passi della stima</translation>
    </message>
    <message id="txt_chart_largest_change">
        <source>Largest change</source>
        <translation>Variazione maggiore</translation>
    </message>
    <message id="txt_copy_chart">
        <source>Copy chart</source>
        <translation>Copia grafico</translation>
    </message>
    <message id="txt_splash_tagline">
        <source>Mediastinal staging of lung cancer</source>
        <extracomment>The splash, and what is wrong with the installation&apos;s files (%1: the places looked at, or the reader&apos;s message naming the file and line).</extracomment>
        <translation>Stadiazione mediastinica del tumore del polmone</translation>
    </message>
    <message id="txt_sign_in_unavailable">
        <source>No accounts are configured for this installation.</source>
        <translation>Nessun account è configurato per questa installazione.</translation>
    </message>
    <message id="txt_no_installation_config">
        <source>No installation configuration was found (looked for %1). Orbika runs as a calculator for guests only.</source>
        <translation>Non è stata trovata la configurazione dell&apos;installazione (cercata in %1). Orbika funziona solo come calcolatore per gli ospiti.</translation>
    </message>
    <message id="txt_installation_config_error">
        <source>The installation configuration cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Orbika runs as a calculator for guests only.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>La configurazione dell&apos;installazione non è utilizzabile:
<byte value="xd"/>%1
<byte value="xd"/>Orbika funziona solo come calcolatore per gli ospiti.</translation>
    </message>
    <message id="txt_accounts_missing">
        <source>The accounts file %1 was not found. Nobody can sign in until it is there.</source>
        <translation>Il file degli account %1 non è stato trovato. Nessuno può accedere finché non è presente.</translation>
    </message>
    <message id="txt_accounts_error">
        <source>The accounts file cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Nobody can sign in until it is mended.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>Il file degli account non è utilizzabile:
<byte value="xd"/>%1
<byte value="xd"/>Nessuno può accedere finché non viene corretto.</translation>
    </message>
    <message id="txt_settings_too_large">
        <source>The local settings file %1 holds more than %2, more than a settings file can: it was not read.</source>
        <extracomment>%1: the file&apos;s path; %2: the limit, such as 64 KiB.</extracomment>
        <translation>Il file delle impostazioni locali %1 contiene più di %2, più di quanto possa un file di impostazioni: non è stato letto.</translation>
    </message>
    <message id="txt_settings_unreadable">
        <source>The local settings file %1 cannot be read (%2).</source>
        <extracomment>The local settings file (%1: its path; %2: the system&apos;s reason, or the line).</extracomment>
        <translation>Impossibile leggere il file delle impostazioni locali %1 (%2).</translation>
    </message>
    <message id="txt_settings_bad_value">
        <source>The local settings file %1 holds a value that cannot be read on line %2; the lines before it were applied.</source>
        <translation>Il file delle impostazioni locali %1 contiene un valore non leggibile alla riga %2; i valori delle righe precedenti sono stati applicati.</translation>
    </message>
    <message id="txt_settings_password_lost">
        <source>The proxy password saved in %1 cannot be recovered: enter it again and save the settings.</source>
        <translation>Non è possibile recuperare la password del proxy salvata in %1: inserirla di nuovo e salvare le impostazioni.</translation>
    </message>
    <message id="txt_settings_not_saved">
        <source>The local settings cannot be saved to %1: %2</source>
        <translation>Impossibile salvare le impostazioni locali in %1: %2</translation>
    </message>
    <message id="txt_settings_not_saved_text">
        <source>The local settings were not saved: the proxy host or user holds a line break or a character that the settings file cannot hold.</source>
        <translation>Impostazioni locali non salvate: l&apos;host o l&apos;utente del proxy contiene un a capo o un carattere che il file delle impostazioni non può contenere.</translation>
    </message>
    <message id="txt_settings_not_saved_password">
        <source>The local settings were not saved: the proxy password cannot be protected on this computer.</source>
        <translation>Impostazioni locali non salvate: su questo computer non è possibile proteggere la password del proxy.</translation>
    </message>
    <message id="txt_file_unreadable">
        <source>%1 cannot be read: %2</source>
        <extracomment>Database, CSV and report files (%1: the file; %2: the system&apos;s reason, or the count of characters).</extracomment>
        <translation>Impossibile leggere %1: %2</translation>
    </message>
    <message id="txt_file_not_saved">
        <source>%1 cannot be written: %2</source>
        <translation>Impossibile salvare %1: %2</translation>
    </message>
    <message id="txt_db_unknown_form">
        <source>%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb (open)</source>
        <translation>Impossibile caricare %1: un file di database ha l&apos;estensione .eod (criptato) o .orb (aperto)</translation>
    </message>
    <message id="txt_db_key_invalid">
        <source>%1: the installation&apos;s scrambler key is not valid</source>
        <translation>%1: la chiave di codifica dell&apos;installazione non è valida</translation>
    </message>
    <message id="txt_db_not_ours">
        <source>%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode with its key)</source>
        <translation>Impossibile caricare %1: non è un database criptato di questa installazione (non si decodifica con la sua chiave)</translation>
    </message>
    <message id="txt_db_no_reports">
        <source>%1 cannot be loaded: it is not a report database for this installation&apos;s key (none of its lines holds a report&apos;s tags)</source>
        <translation>Impossibile caricare %1: non è un database di report per la chiave di questa installazione (nessuna sua riga contiene i tag di un report)</translation>
    </message>
    <message id="txt_db_no_reports_open">
        <source>%1 cannot be loaded: it is not a report database (none of its lines holds a report&apos;s tags)</source>
        <translation>Impossibile caricare %1: non è un database di report (nessuna sua riga contiene i tag di un report)</translation>
    </message>
    <message id="txt_db_line_too_long">
        <source>%1 cannot be loaded: line %2 of it holds more than %3; no report is that long</source>
        <extracomment>%2: the line, from 1; %3: the limit, such as 64 MiB.</extracomment>
        <translation>Impossibile caricare %1: la riga %2 contiene più di %3; nessun report è così lungo</translation>
    </message>
    <message id="txt_db_not_loaded">
        <source>%1 cannot be loaded.
<byte value="xd"/>%2</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>Impossibile caricare %1.
<byte value="xd"/>%2</translation>
    </message>
    <message id="txt_db_not_a_file">
        <source>%1 cannot be read: it is not a file (a folder, a device or a pipe)</source>
        <translation>Impossibile leggere %1: non è un file (è una cartella, un dispositivo o una pipe)</translation>
    </message>
    <message id="txt_db_cut_short">
        <source>%1 cannot be read: it got shorter while it was read; another program is changing it</source>
        <translation>Impossibile leggere %1: si è accorciato durante la lettura; un altro programma lo sta modificando</translation>
    </message>
    <message id="txt_db_no_memory">
        <source>%1 cannot be loaded: there is not enough memory for it</source>
        <translation>Impossibile caricare %1: la memoria non basta per contenerlo</translation>
    </message>
    <message id="txt_db_replaced_characters">
        <source>%1: %2 character(s) that a report cannot hold were read as &apos;?&apos;</source>
        <translation>%1: caratteri non ammessi in un reperto, letti come &apos;?&apos;: %2</translation>
    </message>
    <message id="txt_busy_saving">
        <source>Saving %1</source>
        <translation>Salvataggio di %1 in corso...</translation>
    </message>
    <message id="txt_busy_loading">
        <source>Loading %1</source>
        <translation>Caricamento di %1 in corso...</translation>
    </message>
    <message id="txt_busy_exporting">
        <source>Exporting %1</source>
        <translation>Esportazione di %1 in corso...</translation>
    </message>
    <message id="txt_not_whole_number">
        <source>&apos;%1&apos; is not a valid whole number.</source>
        <extracomment>The administrators&apos; &quot;Test res&quot; item.</extracomment>
        <translation>&apos;%1&apos; non è un numero intero valido.</translation>
    </message>
    <message id="cap.main.Language">
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message id="cap.main.Label2">
        <source>New Report</source>
        <translation>Nuovo Reperto</translation>
    </message>
    <message id="cap.main.Azioni1">
        <source>Run</source>
        <translation>Azioni</translation>
    </message>
    <message id="cap.main.Risorse1">
        <source>?</source>
        <translation>?</translation>
    </message>
    <message id="cap.main.m2">
        <source>Import report</source>
        <translation>Importa reperto...</translation>
    </message>
    <message id="cap.main.m3">
        <source>Reset all</source>
        <translation>Resetta tutto</translation>
    </message>
    <message id="cap.main.m4">
        <source>Settings...</source>
        <translation>Impostazioni...</translation>
    </message>
    <message id="cap.main.m5">
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message id="cap.main.m6">
        <source>Copy report to clipboard</source>
        <translation>Copia reperto negli appunti</translation>
    </message>
    <message id="cap.main.m7">
        <source>Save report to text file</source>
        <translation>Salva reperto come file di testo</translation>
    </message>
    <message id="cap.main.summary_pdf">
        <source>Save case summary as PDF...</source>
        <extracomment>The Run menu: one page of the case, for the patient&apos;s file.</extracomment>
        <translation>Salva riepilogo del caso come PDF...</translation>
    </message>
    <message id="cap.main.summary_print">
        <source>Print case summary...</source>
        <extracomment>The Run menu; Ctrl+P.</extracomment>
        <translation>Stampa riepilogo del caso...</translation>
    </message>
    <message id="txt_summary_title">
        <source>Case summary</source>
        <translation>Riepilogo del caso</translation>
    </message>
    <message id="txt_summary_made">
        <source>Made %1 with %2</source>
        <extracomment>The case summary: %1 the date and time, %2 the program and its version.</extracomment>
        <translation>Creato il %1 con %2</translation>
    </message>
    <message id="txt_summary_account">
        <source>Account: %1</source>
        <translation>Account: %1</translation>
    </message>
    <message id="txt_summary_id">
        <source>Report ID: %1</source>
        <translation>ID del reperto: %1</translation>
    </message>
    <message id="txt_summary_no_id">
        <source>none</source>
        <extracomment>The case summary&apos;s report ID when the ID box is empty.</extracomment>
        <translation>nessuno</translation>
    </message>
    <message id="txt_summary_square_lime">
        <source>Square: green</source>
        <translation>Riquadro: verde</translation>
    </message>
    <message id="txt_summary_square_yellow">
        <source>Square: yellow</source>
        <translation>Riquadro: giallo</translation>
    </message>
    <message id="txt_summary_square_red">
        <source>Square: red</source>
        <translation>Riquadro: rosso</translation>
    </message>
    <message id="txt_summary_band_lime">
        <source>below the 8% surgery threshold</source>
        <translation>sotto la soglia chirurgica dell&apos;8%</translation>
    </message>
    <message id="txt_summary_band_yellow">
        <source>from 8% to below 11%</source>
        <translation>dall&apos;8% a meno dell&apos;11%</translation>
    </message>
    <message id="txt_summary_band_red">
        <source>11% or more</source>
        <translation>11% o più</translation>
    </message>
    <message id="txt_summary_chart">
        <source>The estimate step by step, with each test&apos;s likelihood ratio</source>
        <translation>La stima passo per passo, con il rapporto di verosimiglianza di ogni test</translation>
    </message>
    <message id="txt_summary_accuracies">
        <source>Test accuracies used (%)</source>
        <translation>Accuratezza dei test usata (%)</translation>
    </message>
    <message id="txt_summary_accuracies_builtin">
        <source>The program&apos;s built-in values</source>
        <translation>Valori predefiniti del programma</translation>
    </message>
    <message id="txt_summary_accuracies_centre">
        <source>The centre&apos;s own values (Settings, Custom local values)</source>
        <translation>Valori propri del centro (Impostazioni, Valori locali personalizzati)</translation>
    </message>
    <message id="txt_summary_footer_tool">
        <source>The estimate of a research tool, to be read with clinical judgement: it does not replace the staging that the guidelines ask for.</source>
        <translation>Stima di uno strumento di ricerca, da leggere con giudizio clinico: non sostituisce la stadiazione richiesta dalle linee guida.</translation>
    </message>
    <message id="txt_summary_footer_rule">
        <source>Pre-test probability from the program&apos;s table of rules on the initial data; each test result updates it by Bayes&apos; rule with its likelihood ratio. Surgery threshold: 8%.</source>
        <translation>Probabilità pre-test dalla tabella di regole del programma sui dati iniziali; ogni risultato dei test la aggiorna con la regola di Bayes e il suo rapporto di verosimiglianza. Soglia chirurgica: 8%.</translation>
    </message>
    <message id="txt_summary_saved">
        <source>Case summary saved as PDF</source>
        <translation>Riepilogo del caso salvato come PDF</translation>
    </message>
    <message id="txt_summary_printed">
        <source>Case summary sent to the printer</source>
        <translation>Riepilogo del caso inviato alla stampante</translation>
    </message>
    <message id="txt_summary_print_failed">
        <source>The case summary could not be printed: the printer refused the page.</source>
        <translation>Impossibile stampare il riepilogo del caso: la stampante ha rifiutato la pagina.</translation>
    </message>
    <message id="cap.main.r1">
        <source>Terms of use...</source>
        <translation>Licenza d&apos;uso...</translation>
    </message>
    <message id="cap.main.r2">
        <source>Project website...</source>
        <translation>Sito del progetto...</translation>
    </message>
    <message id="cap.main.r3">
        <source>Developer website...</source>
        <translation>Sito dello sviluppatore...</translation>
    </message>
    <message id="cap.main.t1">
        <source>Initial data</source>
        <translation>Dati iniziali</translation>
    </message>
    <message id="cap.main.t2">
        <source>Staging pathway</source>
        <translation>Percorso Stadiativo</translation>
    </message>
    <message id="cap.main.Label16">
        <source>CT</source>
        <translation>TC</translation>
    </message>
    <message id="cap.main.tt1">
        <source>Location (T)</source>
        <translation>Sede (T)</translation>
    </message>
    <message id="cap.main.tt2">
        <source>Size (T)</source>
        <translation>Dimensioni (T)</translation>
    </message>
    <message id="cap.main.tt3">
        <source>Pleural invasion</source>
        <translation>Contatto pleurico</translation>
    </message>
    <message id="cap.main.tt4">
        <source>(including fissures)</source>
        <translation>(comprese scissure)</translation>
    </message>
    <message id="cap.main.tt5">
        <source>Histology</source>
        <translation>Istotipo</translation>
    </message>
    <message id="cap.main.tt6">
        <source>CEA</source>
        <translation>CEA</translation>
    </message>
    <message id="cap.main.tt7">
        <source>Hilar L.Nodes (N1)</source>
        <translation>Linfonodi ilari (N1)</translation>
    </message>
    <message id="cap.main.tt8">
        <source>(min. 1, ≥1cm or PET+)</source>
        <translation>(almeno 1, ≥1cm o PET+)</translation>
    </message>
    <message id="cap.main.tt9">
        <source>Work-up completed</source>
        <translation>Work-up completo</translation>
    </message>
    <message id="cap.main.tt11">
        <source>mediastinal LN short axis ≥ or &lt;1cm</source>
        <translation>linf. mediastinici con asse corto ≥ o &lt;1cm</translation>
    </message>
    <message id="cap.main.tt12">
        <source>Estimated probability of mediastinal involvement</source>
        <translation>Probabilità di interessamento mediastinico stimata</translation>
    </message>
    <message id="cap.main.Label9">
        <source>Pathologic Stage</source>
        <translation>Stadio patologico</translation>
    </message>
    <message id="cap.main.Label10">
        <source>Mediastinoscopy (or VATS)</source>
        <translation>MEDIASTINOSCOPIA (o VATS)</translation>
    </message>
    <message id="cap.main.SpeedButton3">
        <source>Peripheral</source>
        <translation>Periferico</translation>
    </message>
    <message id="cap.main.SpeedButton4">
        <source>Central</source>
        <translation>Centrale</translation>
    </message>
    <message id="cap.main.SpeedButton7">
        <source>Unknown</source>
        <translation>Non noto</translation>
    </message>
    <message id="cap.main.SpeedButton9">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="cap.main.SpeedButton10">
        <source>Yes</source>
        <translation>Si</translation>
    </message>
    <message id="cap.main.SpeedButton11">
        <source>Unknown</source>
        <translation>Non noto</translation>
    </message>
    <message id="cap.main.SpeedButton13">
        <source>Squamocel.</source>
        <translation>Squamocel.</translation>
    </message>
    <message id="cap.main.SpeedButton15">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="cap.main.SpeedButton16">
        <source>Yes</source>
        <translation>Si</translation>
    </message>
    <message id="cap.main.b1">
        <source>Reset</source>
        <translation>Resetta</translation>
    </message>
    <message id="cap.main.cb_1">
        <source>Sync buttons on report selection</source>
        <translation>Carica i dati nel calcolatore alla selezione del reperto</translation>
    </message>
    <message id="cap.main.mm1">
        <source>Current report</source>
        <translation>Reperto corrente</translation>
    </message>
    <message id="cap.main.mm2">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="cap.main.mmm1">
        <source>Append current report to DB...</source>
        <translation>Accoda il reperto corrente al DB</translation>
    </message>
    <message id="cap.main.mmm4">
        <source>Delete current report</source>
        <translation>Elimina il reperto selezionato</translation>
    </message>
    <message id="cap.main.mmm5">
        <source>Overwrite selected report with current data</source>
        <translation>Sovrascrivi reperto selezionato con i dati correnti</translation>
    </message>
    <message id="cap.main.nnn1">
        <source>Upload current DB on server...</source>
        <translation>Salva DB sul server...</translation>
    </message>
    <message id="cap.main.nnn2">
        <source>Download most current DB from server...</source>
        <translation>Download DB dal server...</translation>
    </message>
    <message id="cap.main.nnn3">
        <source>Save DB in a local file...</source>
        <translation>Salva DB in file locale...</translation>
    </message>
    <message id="cap.main.nnn4">
        <source>Load DB from a local file...</source>
        <translation>Carica DB da file locale...</translation>
    </message>
    <message id="cap.main.nnn5">
        <source>Export current DV as and Excel file (.CSV)</source>
        <translation>Esporta DB corrente in file Excel (.CSV)</translation>
    </message>
    <message id="cap.main.nnn6">
        <source>Clear current DB</source>
        <translation>Pulisci DB corrente</translation>
    </message>
    <message id="cap.main.lbl_first">
        <source>In case you would like to add items to your database, remember to download it first!</source>
        <translation>Per aggiungere nuovi elementi al proprio database, ricordarsi di eseguire prima il download del DB dal server.</translation>
    </message>
    <message id="cap.main.Label8">
        <source>Results are referred to mediastinum.</source>
        <translation>Risultati dei test riferiti al mediastino.</translation>
    </message>
    <message id="cap.settings.window">
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="cap.settings.Label10">
        <source>Custom local values</source>
        <translation>Valori locali personalizzati</translation>
    </message>
    <message id="cap.settings.Label1">
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message id="cap.settings.Label2">
        <source>Specificity</source>
        <translation>Specificità</translation>
    </message>
    <message id="cap.settings.Label7">
        <source>By clicking this button local values will be deleted. Requires restart.</source>
        <translation>Cliccando questo pulsante tutte le impostazioni locali verranno cancellate. Necessita di un riavvio del programma.</translation>
    </message>
    <message id="cap.settings.CheckBox1">
        <source>Activate button</source>
        <translation>Abilita pulsante</translation>
    </message>
    <message id="cap.settings.Button2">
        <source>Save changes</source>
        <translation>Salva modifiche locali</translation>
    </message>
    <message id="cap.settings.Button1">
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message id="cap.settings.Button3">
        <source>Reset local settings</source>
        <translation>Resetta impostazioni locali</translation>
    </message>
    <message id="cap.petct.window">
        <source>Please confirm</source>
        <translation>Conferma selezione</translation>
    </message>
    <message id="cap.petct.Label1">
        <source>Suggested test for current stadiative level: PET-CT</source>
        <translation>Test suggerito per l&apos;attuale livello stadiativo: PET-CT</translation>
    </message>
    <message id="cap.petct.Label2">
        <source>Would you like to proceed anyway?</source>
        <translation>Vuoi procedere lo stesso?</translation>
    </message>
    <message id="cap.petct.Button1">
        <source>Yes, proceed</source>
        <translation>Si, procedi</translation>
    </message>
    <message id="cap.petct.Button2">
        <source>No, cancel</source>
        <translation>No, annulla</translation>
    </message>
    <message id="txt_cohort_title">
        <source>Cohort validation of %1</source>
        <translation>Validazione sulla casistica di %1</translation>
    </message>
    <message id="txt_cohort_counts">
        <source>Reports: %1; with a pathologic N: %2; excluded (pathologic N unknown): %3</source>
        <translation>Reperti: %1; con N patologico: %2; esclusi (N patologico non noto): %3</translation>
    </message>
    <message id="txt_cohort_invalid_codes">
        <source>Reports with a missing or invalid code, read with its default: %1</source>
        <translation>Reperti con un codice mancante o non valido, letto con il valore predefinito: %1</translation>
    </message>
    <message id="txt_cohort_empty">
        <source>The database holds no reports.</source>
        <translation>Il database non contiene reperti.</translation>
    </message>
    <message id="txt_cohort_not_a_database">
        <source>%1 is not a report database: none of its lines holds a report</source>
        <translation>%1 non è un database di reperti: nessuna delle sue righe contiene un reperto</translation>
    </message>
    <message id="txt_cohort_filter_line">
        <source>Filter: %1. Left out: %2 (%3 of other accounts, %4 dated outside the span, %5 with a date that does not read)</source>
        <translation>Filtro: %1. Esclusi: %2 (%3 di altri account, %4 con data fuori dall&apos;intervallo, %5 con una data illeggibile)</translation>
    </message>
    <message id="txt_cohort_filter_accounts">
        <source>accounts %1</source>
        <translation>account %1</translation>
    </message>
    <message id="txt_cohort_filter_dates">
        <source>dated %1 to %2</source>
        <translation>con data da %1 a %2</translation>
    </message>
    <message id="txt_cohort_filter_from">
        <source>dated %1 or later</source>
        <translation>con data dal %1 in poi</translation>
    </message>
    <message id="txt_cohort_filter_to">
        <source>dated %1 or earlier</source>
        <translation>con data fino al %1</translation>
    </message>
    <message id="txt_cohort_centres">
        <source>Accounts side by side (final estimate)</source>
        <translation>Account a confronto (stima finale)</translation>
    </message>
    <message id="txt_cohort_centres_line">
        <source>%1: %2 with a pathologic N, %3 involved; C %4; O/E %5; calibration in the large %6</source>
        <translation>%1: %2 con N patologico, %3 con interessamento; C %4; O/A %5; calibrazione globale %6</translation>
    </message>
    <message id="txt_cohort_centres_oe_no_variance">
        <source>no interval: every report is involved, so 1/events - 1/n is 0 and an interval would claim a certainty the account does not give</source>
        <translation>nessun intervallo: tutti i reperti hanno interessamento, quindi 1/eventi - 1/n vale 0 e un intervallo affermerebbe una certezza che l&apos;account non dà</translation>
    </message>
    <message id="txt_cohort_centres_no_outcome">
        <source>no report with a pathologic N</source>
        <translation>nessun reperto con N patologico</translation>
    </message>
    <message id="txt_cohort_centres_no_convergence">
        <source>not pooled: the REML estimate of tau² did not converge (left out: %1)</source>
        <translation>non combinato: la stima REML di tau² non è giunta a convergenza (esclusi: %1)</translation>
    </message>
    <message id="txt_cohort_forest_no_convergence">
        <source>not pooled: REML did not converge</source>
        <translation>non combinato: REML non è giunto a convergenza</translation>
    </message>
    <message id="txt_cohort_range">
        <source>%1 to %2</source>
        <translation>da %1 a %2</translation>
    </message>
    <message id="txt_cohort_centres_undefined">
        <source>not defined</source>
        <translation>non calcolabile</translation>
    </message>
    <message id="txt_cohort_filter_date_hint">
        <source>YYYY-MM-DD</source>
        <translation>AAAA-MM-GG</translation>
    </message>
    <message id="txt_cohort_filter_nothing">
        <source>No report passes the filter: there is nothing to analyse.</source>
        <translation>Nessun reperto passa il filtro: non c&apos;è nulla da analizzare.</translation>
    </message>
    <message id="txt_cohort_centres_no_event">
        <source>no involved report</source>
        <translation>nessun reperto con interessamento</translation>
    </message>
    <message id="txt_cohort_centres_meta">
        <source>Random-effects meta-analysis across accounts</source>
        <translation>Meta-analisi a effetti casuali tra gli account</translation>
    </message>
    <message id="txt_cohort_centres_oe">
        <source>O/E (observed / expected)</source>
        <translation>O/A (osservati / attesi)</translation>
    </message>
    <message id="txt_cohort_centres_pooled">
        <source>%1 (95% CI %2 to %3, Hartung-Knapp), tau² %4 (REML), %5 accounts pooled, %6 left out;</source>
        <translation>%1 (IC 95% da %2 a %3, Hartung-Knapp), tau² %4 (REML), %5 account combinati, esclusi: %6;</translation>
    </message>
    <message id="txt_cohort_centres_prediction">
        <source>a new account: 95% prediction interval %1 to %2</source>
        <translation>un nuovo account: intervallo di previsione al 95% da %1 a %2</translation>
    </message>
    <message id="txt_cohort_centres_no_prediction">
        <source>no prediction interval with fewer than three accounts</source>
        <translation>nessun intervallo di previsione con meno di tre account</translation>
    </message>
    <message id="txt_cohort_centres_too_few">
        <source>not pooled: fewer than two accounts hold the figure (left out: %1)</source>
        <translation>non combinato: meno di due account hanno il valore (esclusi: %1)</translation>
    </message>
    <message id="txt_cohort_centres_caveat">
        <source>An account is the reports&apos; user, not necessarily a centre. An account is left out of the pooled C where either outcome occurs fewer than twice or DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), and out of the pooled O/E without an involved report or where every report is involved; with few accounts tau² and the prediction interval are rough, and the selection of operated patients applies to each account.</source>
        <translation>Un account è l&apos;utente dei reperti, non necessariamente un centro. Un account è escluso dalla C combinata se uno dei due esiti compare meno di due volte o se la varianza di DeLong è 0 (una C di 0 o 1, o una sola stima per tutti), e dall&apos;O/A combinato se non ha reperti con interessamento o se tutti i suoi reperti hanno interessamento; con pochi account tau² e l&apos;intervallo di previsione sono approssimativi, e la selezione dei pazienti operati vale per ogni account.</translation>
    </message>
    <message id="txt_cohort_centres_col_k">
        <source>Accounts pooled</source>
        <translation>Account combinati</translation>
    </message>
    <message id="txt_cohort_centres_col_excluded">
        <source>Left out</source>
        <translation>Esclusi</translation>
    </message>
    <message id="txt_cohort_centres_col_interval">
        <source>95% CI (Hartung-Knapp)</source>
        <translation>IC 95% (Hartung-Knapp)</translation>
    </message>
    <message id="txt_cohort_centres_col_prediction">
        <source>95% prediction interval</source>
        <translation>Intervallo di previsione al 95%</translation>
    </message>
    <message id="txt_cohort_forest_title">
        <source>The accounts side by side: C statistic and O/E with their 95% intervals</source>
        <translation>Gli account a confronto: statistica C e O/A con i loro intervalli al 95%</translation>
    </message>
    <message id="txt_cohort_forest_pooled">
        <source>Pooled (random effects)</source>
        <translation>Combinato (effetti casuali)</translation>
    </message>
    <message id="txt_cohort_forest_prediction">
        <source>95% prediction interval</source>
        <translation>Intervallo di previsione al 95%</translation>
    </message>
    <message id="txt_cohort_forest_not_pooled">
        <source>not pooled: fewer than two accounts</source>
        <translation>non combinato: meno di due account</translation>
    </message>
    <message id="txt_cohort_forest_no_prediction">
        <source>fewer than three accounts</source>
        <translation>meno di tre account</translation>
    </message>
    <message id="txt_cohort_forest_description">
        <source>For each account its C statistic and its O/E as a square with its 95% interval; the pooled figure as a diamond, the 95% prediction interval for a new account as a bar under it.</source>
        <translation>Per ogni account la statistica C e O/A come un quadrato con il suo intervallo al 95%; il valore combinato come un rombo, l&apos;intervallo di previsione al 95% per un nuovo account come una barra sotto di esso.</translation>
    </message>
    <message id="txt_cohort_tab_centres">
        <source>Centres</source>
        <translation>Centri</translation>
    </message>
    <message id="txt_cohort_filter_accounts_label">
        <source>&amp;Accounts:</source>
        <translation>&amp;Account:</translation>
    </message>
    <message id="txt_cohort_filter_accounts_hint">
        <source>all, or names separated by commas</source>
        <translation>tutti, o nomi separati da virgole</translation>
    </message>
    <message id="txt_cohort_filter_from_label">
        <source>&amp;From:</source>
        <translation>&amp;Dal:</translation>
    </message>
    <message id="txt_cohort_filter_to_label">
        <source>&amp;To:</source>
        <translation>A&amp;l:</translation>
    </message>
    <message id="txt_cohort_filter_apply">
        <source>A&amp;pply</source>
        <translation>A&amp;pplica</translation>
    </message>
    <message id="txt_cohort_filter_bad_date">
        <source>%1 is no date as YYYY-MM-DD.</source>
        <translation>%1 non è una data nella forma AAAA-MM-GG.</translation>
    </message>
    <message id="txt_cohort_filter_reversed">
        <source>The first date is after the second.</source>
        <translation>La prima data è successiva alla seconda.</translation>
    </message>
    <message id="txt_cohort_accounts">
        <source>Accounts</source>
        <translation>Account</translation>
    </message>
    <message id="txt_cohort_account_line">
        <source>%1: %2 reports, %3 with a pathologic N</source>
        <translation>%1: %2 reperti, %3 con N patologico</translation>
    </message>
    <message id="txt_cohort_account_line_one">
        <source>%1: %2 report, %3 with a pathologic N</source>
        <translation>%1: %2 reperto, %3 con N patologico</translation>
    </message>
    <message id="txt_cohort_no_account">
        <source>(no account)</source>
        <translation>(nessun account)</translation>
    </message>
    <message id="txt_cohort_duplicates">
        <source>Duplicate IDs: %1</source>
        <translation>ID duplicati: %1</translation>
    </message>
    <message id="txt_cohort_duplicate_line">
        <source>%1: %2 reports (%3)</source>
        <translation>%1: %2 reperti (%3)</translation>
    </message>
    <message id="txt_cohort_duplicate_across">
        <source>Duplicate ID %1 in the reports of: %2</source>
        <translation>ID duplicato %1 nei reperti di: %2</translation>
    </message>
    <message id="txt_cohort_final">
        <source>Final estimate</source>
        <translation>Stima finale</translation>
    </message>
    <message id="txt_cohort_pre_test">
        <source>Pre-test estimate (before the first test)</source>
        <translation>Stima pre-test (prima del primo esame)</translation>
    </message>
    <message id="txt_cohort_outcomes">
        <source>%1 reports with a pathologic N, %2 involved (N2-N3)</source>
        <translation>%1 reperti con N patologico, %2 con interessamento (N2-N3)</translation>
    </message>
    <message id="txt_cohort_outcomes_one">
        <source>%1 report with a pathologic N, %2 involved (N2-N3)</source>
        <translation>%1 reperto con N patologico, %2 con interessamento (N2-N3)</translation>
    </message>
    <message id="txt_cohort_no_outcome">
        <source>No report has a pathologic N of 0, 1, 2, 2a, 2b or 3: there is nothing to compare the estimate with.</source>
        <translation>Nessun reperto ha N patologico 0, 1, 2, 2a, 2b o 3: non c&apos;è nulla con cui confrontare la stima.</translation>
    </message>
    <message id="txt_cohort_prevalence">
        <source>Observed involvement</source>
        <translation>Interessamento osservato</translation>
    </message>
    <message id="txt_cohort_mean_predicted">
        <source>Mean estimate</source>
        <translation>Stima media</translation>
    </message>
    <message id="txt_cohort_brier">
        <source>Brier score</source>
        <translation>Punteggio di Brier</translation>
    </message>
    <message id="txt_cohort_c_statistic">
        <source>C statistic (ROC area)</source>
        <translation>Statistica C (area ROC)</translation>
    </message>
    <message id="txt_cohort_interval">
        <source>95% CI %1 to %2</source>
        <translation>IC 95% da %1 a %2</translation>
    </message>
    <message id="txt_cohort_citl">
        <source>Calibration in the large</source>
        <translation>Calibrazione globale</translation>
    </message>
    <message id="txt_cohort_intercept">
        <source>Recalibration intercept (read with the slope)</source>
        <translation>Intercetta di ricalibrazione (da leggere con la pendenza)</translation>
    </message>
    <message id="txt_cohort_slope">
        <source>Calibration slope</source>
        <translation>Pendenza di calibrazione</translation>
    </message>
    <message id="txt_cohort_why_one_outcome">
        <source>not defined: the reports are all involved or all not involved</source>
        <translation>non definita: i reperti sono tutti con interessamento o tutti senza</translation>
    </message>
    <message id="txt_cohort_why_few">
        <source>no interval: it needs two involved and two not involved reports at least</source>
        <translation>nessun intervallo: servono almeno due reperti con interessamento e due senza</translation>
    </message>
    <message id="txt_cohort_why_constant">
        <source>not defined: every estimate is the same, so the fit is singular</source>
        <translation>non definita: le stime sono tutte uguali, quindi il modello è singolare</translation>
    </message>
    <message id="txt_cohort_why_separated">
        <source>not defined: the estimate separates the involved reports from the others completely, so the fit has no finite solution</source>
        <translation>non definita: la stima separa completamente i reperti con interessamento dagli altri, quindi il modello non ha soluzione finita</translation>
    </message>
    <message id="txt_cohort_why_not_converged">
        <source>not defined: the fit did not converge</source>
        <translation>non definita: la stima del modello non converge</translation>
    </message>
    <message id="txt_cohort_bins">
        <source>Calibration by band of the estimate</source>
        <translation>Calibrazione per fascia di stima</translation>
    </message>
    <message id="txt_cohort_bin_band">
        <source>Estimate</source>
        <translation>Stima</translation>
    </message>
    <message id="txt_cohort_bin_reports">
        <source>Reports</source>
        <translation>Reperti</translation>
    </message>
    <message id="txt_cohort_bin_involved">
        <source>Involved</source>
        <translation>Con interessamento</translation>
    </message>
    <message id="txt_cohort_bin_mean">
        <source>Mean estimate</source>
        <translation>Stima media</translation>
    </message>
    <message id="txt_cohort_bin_observed">
        <source>Observed (95% CI)</source>
        <translation>Osservato (IC 95%)</translation>
    </message>
    <message id="txt_cohort_threshold">
        <source>The 8% rule: an estimate under 8% sends the patient to surgery</source>
        <translation>La regola dell&apos;8%: una stima sotto l&apos;8% indica la chirurgia</translation>
    </message>
    <message id="txt_cohort_below">
        <source>Estimate under 8%: %1 reports, %2 involved</source>
        <translation>Stima sotto l&apos;8%: %1 reperti, %2 con interessamento</translation>
    </message>
    <message id="txt_cohort_below_one">
        <source>Estimate under 8%: %1 report, %2 involved</source>
        <translation>Stima sotto l&apos;8%: %1 reperto, %2 con interessamento</translation>
    </message>
    <message id="txt_cohort_unforeseen">
        <source>Unforeseen involvement</source>
        <translation>Interessamento non previsto</translation>
    </message>
    <message id="txt_cohort_sensitivity">
        <source>Sensitivity (involved at 8% or more)</source>
        <translation>Sensibilità (con interessamento all&apos;8% o più)</translation>
    </message>
    <message id="txt_cohort_specificity">
        <source>Specificity (not involved under 8%)</source>
        <translation>Specificità (senza interessamento sotto l&apos;8%)</translation>
    </message>
    <message id="txt_cohort_why_spline">
        <source>the spline&apos;s fit has no finite maximum (along part of the range every report is involved, or none)</source>
        <translation>l&apos;adattamento della spline non ha un massimo finito (in una parte dell&apos;intervallo tutti i reperti hanno interessamento, o nessuno)</translation>
    </message>
    <message id="txt_cohort_row_ici">
        <source>Flexible calibration: ICI</source>
        <translation>Calibrazione flessibile: ICI</translation>
    </message>
    <message id="txt_cohort_row_clamped_low">
        <source>Estimates clamped to 1%</source>
        <translation>Stime limitate all&apos;1%</translation>
    </message>
    <message id="txt_cohort_row_clamped_high">
        <source>Estimates clamped to 99%</source>
        <translation>Stime limitate al 99%</translation>
    </message>
    <message id="txt_cohort_row_avoided">
        <source>Stagings avoided per 100 at 8% (decision curve)</source>
        <translation>Stadiazioni evitate ogni 100 all&apos;8% (curva decisionale)</translation>
    </message>
    <message id="txt_cohort_decision_8_harm">
        <source>At 8%, using the estimate does worse than staging everyone: its net benefit is %2 against %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</source>
        <translation>All&apos;8%, usare la stima fa peggio che stadiare tutti: il suo beneficio netto è %2 contro %3, l&apos;equivalente di %1 stadiazioni ogni 100 pazienti (negativo: più N2 mancati che stadiazioni risparmiate).</translation>
    </message>
    <message id="txt_cohort_after_imaging">
        <source>Estimate after imaging (CT and PET-CT, before TBNA)</source>
        <translation>Stima dopo l&apos;imaging (TC e PET-TC, prima della TBNA)</translation>
    </message>
    <message id="txt_cohort_oe">
        <source>Observed / expected (O/E)</source>
        <translation>Osservati / attesi (O/E)</translation>
    </message>
    <message id="txt_cohort_why_no_variance">
        <source>no interval: DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), so an interval would claim a certainty the cohort does not give</source>
        <translation>nessun intervallo: la varianza di DeLong è 0 (C di 0 o 1, o una sola stima per tutti), e un intervallo darebbe una certezza che la casistica non dà</translation>
    </message>
    <message id="txt_cohort_why_no_events">
        <source>not defined: no reports involved</source>
        <translation>non definito: nessun reperto con interessamento</translation>
    </message>
    <message id="txt_cohort_clamped">
        <source>Reports with the estimate clamped to exactly 1%: %1; to exactly 99%: %2</source>
        <translation>Reperti con la stima limitata a esattamente 1%: %1; a esattamente 99%: %2</translation>
    </message>
    <message id="txt_cohort_bands_caveat">
        <source>Each band&apos;s interval is a 95% interval for that band alone, not adjusted for the eleven bands: about one band in twenty misses the diagonal by chance, so a single band&apos;s miss is weak evidence.</source>
        <translation>L&apos;intervallo di ogni fascia è al 95% per quella fascia sola, non corretto per le undici fasce: circa una fascia su venti manca la diagonale per caso, quindi lo scarto di una sola fascia è un indizio debole.</translation>
    </message>
    <message id="txt_cohort_decision">
        <source>Decision curve (net benefit of further staging at an estimate of t or more)</source>
        <translation>Curva decisionale (beneficio netto della stadiazione ulteriore con una stima pari o superiore a t)</translation>
    </message>
    <message id="txt_cohort_decision_8">
        <source>At 8%, using the estimate avoids %1 stagings per 100 patients at no cost in missed N2 (net benefit %2, staging everyone %3).</source>
        <translation>All&apos;8%, usare la stima evita %1 stadiazioni ogni 100 pazienti senza costo in N2 mancati (beneficio netto %2, stadiare tutti %3).</translation>
    </message>
    <message id="txt_cohort_flexible">
        <source>Flexible calibration (restricted cubic spline)</source>
        <translation>Calibrazione flessibile (spline cubica ristretta)</translation>
    </message>
    <message id="txt_cohort_flexible_figures">
        <source>ICI %1, E50 %2, E90 %3, Emax %4; knots (logit) %5</source>
        <translation>ICI %1, E50 %2, E90 %3, Emax %4; nodi (logit) %5</translation>
    </message>
    <message id="txt_cohort_flexible_linear">
        <source>fewer than three distinct knots: the linear calibration fit is the curve</source>
        <translation>meno di tre nodi distinti: la curva è la retta di calibrazione</translation>
    </message>
    <message id="txt_cohort_excluded_reasons">
        <source>Excluded with a positive needle cytology (TBNA or EBUS): %1; with a positive mediastinoscopy or VATS: %2; other: %3</source>
        <translation>Esclusi con citologia per agoaspirato positiva (TBNA o EBUS): %1; con mediastinoscopia o VATS positiva: %2; altri: %3</translation>
    </message>
    <message id="txt_cohort_selection">
        <source>The figures describe operated patients only: prevalence and C are biased (usually prevalence down, sensitivity up), and the excluded counts above show how many involved patients never reached surgery.</source>
        <translation>Le cifre descrivono solo i pazienti operati: prevalenza e C sono distorte (di solito prevalenza più bassa, sensibilità più alta), e gli esclusi qui sopra mostrano quanti pazienti con interessamento non sono arrivati alla chirurgia.</translation>
    </message>
    <message id="txt_cohort_comparisons">
        <source>Paired comparison of discrimination (DeLong)</source>
        <translation>Confronto appaiato della discriminazione (DeLong)</translation>
    </message>
    <message id="txt_cohort_comparison_line">
        <source>%1 vs %2: C difference %3 (%4), z %5, p %6</source>
        <translation>%1 rispetto a %2: differenza di C %3 (%4), z %5, p %6</translation>
    </message>
    <message id="txt_cohort_comparison_undefined">
        <source>%1 vs %2: C difference %3; no test: %4</source>
        <translation>%1 rispetto a %2: differenza di C %3; nessun test: %4</translation>
    </message>
    <message id="txt_cohort_comparison_same">
        <source>the two estimates place every report alike (variance 0)</source>
        <translation>le due stime collocano ogni reperto allo stesso modo (varianza 0)</translation>
    </message>
    <message id="txt_cohort_sample_size">
        <source>Is the cohort large enough? (Riley et al. 2021, final estimate)</source>
        <translation>La casistica è abbastanza ampia? (Riley et al. 2021, stima finale)</translation>
    </message>
    <message id="txt_cohort_sample_line">
        <source>%1: %2 patients needed</source>
        <translation>%1: servono %2 pazienti</translation>
    </message>
    <message id="txt_cohort_sample_oe">
        <source>O/E within SE(ln O/E) %1</source>
        <translation>O/E con ES(ln O/E) %1</translation>
    </message>
    <message id="txt_cohort_sample_slope">
        <source>calibration slope within SE %1</source>
        <translation>pendenza di calibrazione con ES %1</translation>
    </message>
    <message id="txt_cohort_sample_c">
        <source>C within SE %1</source>
        <translation>C con ES %1</translation>
    </message>
    <message id="txt_cohort_sample_too_small">
        <source>The cohort (%1 patients) is too small for: %2</source>
        <translation>La casistica (%1 pazienti) è troppo piccola per: %2</translation>
    </message>
    <message id="txt_cohort_sample_enough">
        <source>The cohort (%1 patients) is large enough for each of these.</source>
        <translation>La casistica (%1 pazienti) è abbastanza ampia per ciascuna di queste.</translation>
    </message>
    <message id="txt_cohort_decision_8_below_none">
        <source>At 8%, using the estimate does better than staging everyone, the equivalent of %1 fewer stagings per 100 patients, but worse than staging no one: its net benefit is %2, below 0 (staging everyone %3).</source>
        <translation>All&apos;8%, usare la stima fa meglio che stadiare tutti, l&apos;equivalente di %1 stadiazioni in meno ogni 100 pazienti, ma peggio che non stadiare nessuno: il suo beneficio netto è %2, sotto 0 (stadiare tutti %3).</translation>
    </message>
    <message id="txt_cohort_decision_8_worst">
        <source>At 8%, using the estimate does worse than staging everyone and worse than staging no one: its net benefit is %2, below 0 and below staging everyone&apos;s %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</source>
        <translation>All&apos;8%, usare la stima fa peggio che stadiare tutti e peggio che non stadiare nessuno: il suo beneficio netto è %2, sotto 0 e sotto il %3 di stadiare tutti, l&apos;equivalente di %1 stadiazioni ogni 100 pazienti (negativo: più N2 mancati che stadiazioni risparmiate).</translation>
    </message>
    <message id="txt_cohort_why_no_pathologic_n">
        <source>not defined: no report has a pathologic N</source>
        <translation>non definita: nessun reperto ha un N patologico</translation>
    </message>
    <message id="txt_cohort_comparison_none">
        <source>%1 vs %2: %3</source>
        <translation>%1 rispetto a %2: %3</translation>
    </message>
    <message id="txt_cohort_sample_why_c">
        <source>not defined: with a C of %1 the formula&apos;s standard error is 0 at any size</source>
        <translation>non definita: con una C di %1 l&apos;errore standard della formula è 0 a qualunque numerosità</translation>
    </message>
    <message id="txt_cohort_sample_enough_for">
        <source>The cohort (%1 patients) is large enough for: %2</source>
        <translation>La casistica (%1 pazienti) è abbastanza ampia per: %2</translation>
    </message>
    <message id="txt_cohort_sample_none">
        <source>Whether the cohort is large enough cannot be judged: none of these figures is defined on it.</source>
        <translation>Non si può giudicare se la casistica sia abbastanza ampia: nessuna di queste cifre è definita su di essa.</translation>
    </message>
    <message id="txt_cohort_sample_not_judged">
        <source>Not judged, the figure not being defined: %1</source>
        <translation>Non giudicata, perché la cifra non è definita: %1</translation>
    </message>
    <message id="txt_cohort_tab_decision">
        <source>Decision curve</source>
        <translation>Curva decisionale</translation>
    </message>
    <message id="txt_cohort_tab_flexible">
        <source>Flexible calibration</source>
        <translation>Calibrazione flessibile</translation>
    </message>
    <message id="txt_cohort_tab_caveats">
        <source>Caveats</source>
        <translation>Avvertenze</translation>
    </message>
    <message id="txt_cohort_col_threshold">
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message id="txt_cohort_col_net_benefit">
        <source>Net benefit</source>
        <translation>Beneficio netto</translation>
    </message>
    <message id="txt_cohort_col_net_benefit_all">
        <source>Net benefit, staging everyone</source>
        <translation>Beneficio netto, stadiando tutti</translation>
    </message>
    <message id="txt_cohort_col_avoided">
        <source>Stagings avoided per 100</source>
        <translation>Stadiazioni evitate ogni 100</translation>
    </message>
    <message id="txt_cohort_col_observed_fit">
        <source>Observed (fitted)</source>
        <translation>Osservato (adattato)</translation>
    </message>
    <message id="txt_cohort_chart_stage_all">
        <source>Stage everyone</source>
        <translation>Stadiare tutti</translation>
    </message>
    <message id="txt_cohort_chart_stage_none">
        <source>Stage no one</source>
        <translation>Non stadiare nessuno</translation>
    </message>
    <message id="txt_cohort_chart_net_benefit">
        <source>Net benefit</source>
        <translation>Beneficio netto</translation>
    </message>
    <message id="txt_cohort_chart_threshold_t">
        <source>Threshold t (%)</source>
        <translation>Soglia t (%)</translation>
    </message>
    <message id="txt_cohort_chart_flexible">
        <source>Flexible curve, 95% CI</source>
        <translation>Curva flessibile, IC 95%</translation>
    </message>
    <message id="txt_cohort_chart_inset">
        <source>0-20%, where the decision is made</source>
        <translation>0-20%, dove si decide</translation>
    </message>
    <message id="txt_cohort_no_curve">
        <source>no curve: %1</source>
        <translation>nessuna curva: %1</translation>
    </message>
    <message id="txt_cohort_undefined">
        <source>not defined</source>
        <translation>non definita</translation>
    </message>
    <message id="txt_cohort_chart_predicted">
        <source>Mean estimate (%)</source>
        <translation>Stima media (%)</translation>
    </message>
    <message id="txt_cohort_chart_observed">
        <source>Observed involvement (%)</source>
        <translation>Interessamento osservato (%)</translation>
    </message>
    <message id="txt_cohort_chart_reports">
        <source>Reports</source>
        <translation>Reperti</translation>
    </message>
    <message id="txt_cohort_chart_diagonal">
        <source>Perfect calibration</source>
        <translation>Calibrazione perfetta</translation>
    </message>
    <message id="txt_cohort_chart_threshold">
        <source>8% threshold</source>
        <translation>Soglia 8%</translation>
    </message>
    <message id="txt_cohort_chart_counts">
        <source>n = %1, involved %2</source>
        <translation>n = %1, con interessamento %2</translation>
    </message>
    <message id="cap.main.nnn7">
        <source>Cohort analysis...</source>
        <extracomment>The report list&apos;s menu: how the estimate did on the reports whose pathologic N is known.</extracomment>
        <translation>Analisi della casistica...</translation>
    </message>
    <message id="txt_cohort_window_title">
        <source>Cohort analysis</source>
        <translation>Analisi della casistica</translation>
    </message>
    <message id="txt_cohort_tab_summary">
        <source>Summary</source>
        <translation>Riepilogo</translation>
    </message>
    <message id="txt_cohort_tab_plot">
        <source>Calibration plot</source>
        <translation>Grafico di calibrazione</translation>
    </message>
    <message id="txt_cohort_tab_duplicates">
        <source>Duplicate IDs</source>
        <translation>ID duplicati</translation>
    </message>
    <message id="txt_cohort_col_figure">
        <source>Figure</source>
        <translation>Indice</translation>
    </message>
    <message id="txt_cohort_col_estimate">
        <source>Estimate</source>
        <translation>Stima</translation>
    </message>
    <message id="txt_cohort_col_account">
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message id="txt_cohort_col_with_outcome">
        <source>With a pathologic N</source>
        <translation>Con N patologico</translation>
    </message>
    <message id="txt_cohort_col_id">
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message id="txt_cohort_row_n">
        <source>Reports with a pathologic N</source>
        <translation>Reperti con N patologico</translation>
    </message>
    <message id="txt_cohort_row_events">
        <source>Involved (N2-N3)</source>
        <translation>Con interessamento (N2-N3)</translation>
    </message>
    <message id="txt_cohort_row_c_interval">
        <source>C statistic, 95% CI</source>
        <translation>Statistica C, IC 95%</translation>
    </message>
    <message id="txt_cohort_row_below">
        <source>Estimate under 8%</source>
        <translation>Stima sotto l&apos;8%</translation>
    </message>
    <message id="txt_cohort_row_below_events">
        <source>Estimate under 8%, involved</source>
        <translation>Stima sotto l&apos;8%, con interessamento</translation>
    </message>
    <message id="txt_cohort_copy_plot">
        <source>Copy plot</source>
        <translation>Copia grafico</translation>
    </message>
    <message id="txt_cohort_save_plot">
        <source>Save plot as PNG...</source>
        <translation>Salva grafico come PNG...</translation>
    </message>
    <message id="txt_cohort_save_tables">
        <source>Save tables as CSV...</source>
        <translation>Salva tabelle come CSV...</translation>
    </message>
    <message id="txt_cohort_close">
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message id="txt_cohort_duplicates_hint">
        <source>Double-click an ID, or press Enter on it, to select its first report in the list.</source>
        <translation>Doppio clic su un ID, o Invio, per selezionarne il primo reperto nell&apos;elenco.</translation>
    </message>
    <message id="txt_cohort_plot_description">
        <source>Observed involvement against the mean estimate in each band, with the 95% interval, the diagonal of perfect calibration, the 8% line and the histogram of the estimates; final estimate on the left, pre-test on the right.</source>
        <translation>Interessamento osservato contro la stima media di ogni fascia, con l&apos;intervallo al 95%, la diagonale della calibrazione perfetta, la linea dell&apos;8% e l&apos;istogramma delle stime; a sinistra la stima finale, a destra quella pre-test.</translation>
    </message>
    <message id="txt_cohort_col_band">
        <source>Band</source>
        <translation>Fascia</translation>
    </message>
    <message id="txt_import_cell">
        <source>line %1, column %2, value &apos;%3&apos;: %4</source>
        <translation>riga %1, colonna %2, valore &apos;%3&apos;: %4</translation>
    </message>
    <message id="txt_import_empty_id">
        <source>the ID is empty; every report needs one</source>
        <translation>l&apos;ID è vuoto; ogni reperto ne richiede uno</translation>
    </message>
    <message id="txt_import_bad_code">
        <source>not a code of this column; accepted: %1 (the code or its label, in any case)</source>
        <translation>non è un codice di questa colonna; si accettano: %1 (il codice o la sua etichetta, maiuscole o minuscole)</translation>
    </message>
    <message id="txt_import_bad_tnm">
        <source>not an item of the list nor a category of the stage table; accepted: %1, with or without the letter of its part (pN2, T2a, M0), or another category of the table without it (1mi, 1c1), in any case</source>
        <translation>non è una voce dell&apos;elenco né una categoria della tabella degli stadi; si accettano: %1, con o senza la lettera della sua parte (pN2, T2a, M0), o un&apos;altra categoria della tabella senza di essa (1mi, 1c1), maiuscole o minuscole</translation>
    </message>
    <message id="txt_import_bad_date">
        <source>not a date; accepted: YYYY-MM-DD or dd/mm/yyyy</source>
        <translation>non è una data; si accettano: AAAA-MM-GG o gg/mm/aaaa</translation>
    </message>
    <message id="txt_import_text_bracket">
        <source>a report cannot hold &apos;&lt;&apos; or &apos;&gt;&apos; in its text; accepted: text without them</source>
        <translation>un reperto non può contenere &apos;&lt;&apos; o &apos;&gt;&apos; nel testo; si accetta: testo senza di essi</translation>
    </message>
    <message id="txt_import_text_cp1252">
        <source>holds a Windows (cp1252) character, &apos;%1&apos; (byte 0x%2), which a report cannot hold: the sheet was saved as plain CSV; save it as &quot;CSV UTF-8&quot; and the import names the character as it is; accepted: the letters and signs of Latin-1 (Western European)</source>
        <translation>contiene un carattere di Windows (cp1252), &apos;%1&apos; (byte 0x%2), che un reperto non può contenere: il foglio è stato salvato come CSV semplice; salvandolo come &quot;CSV UTF-8&quot; l&apos;importazione nomina il carattere com&apos;è; si accettano: le lettere e i segni del Latin-1 (Europa occidentale)</translation>
    </message>
    <message id="txt_import_text_control">
        <source>holds a control character (code %1), which a report cannot hold; accepted: text without control characters</source>
        <translation>contiene un carattere di controllo (codice %1), che un reperto non può contenere; si accetta: testo senza caratteri di controllo</translation>
    </message>
    <message id="txt_import_text_latin1">
        <source>holds &apos;%1&apos;, a character a report cannot hold; accepted: the letters and signs of Latin-1 (Western European)</source>
        <translation>contiene &apos;%1&apos;, un carattere che un reperto non può contenere; si accettano: le lettere e i segni del Latin-1 (Europa occidentale)</translation>
    </message>
    <message id="txt_import_text_long">
        <source>is %1 characters long; accepted: fewer than 500</source>
        <translation>è lungo %1 caratteri; si accettano: meno di 500</translation>
    </message>
    <message id="txt_import_short_row">
        <source>line %1 has %2 fields, the header %3: a row cut short, or a line break inside an unquoted value?</source>
        <translation>la riga %1 ha %2 campi, l&apos;intestazione %3: una riga troncata, o un a capo in un valore senza virgolette?</translation>
    </message>
    <message id="txt_import_long_row">
        <source>line %1 has %2 fields, more than the %3 of the header: a delimiter inside an unquoted value?</source>
        <translation>la riga %1 ha %2 campi, più dei %3 dell&apos;intestazione: un separatore in un valore senza virgolette?</translation>
    </message>
    <message id="txt_import_empty">
        <source>%1 is empty: there are no cases to import.</source>
        <translation>%1 è vuoto: non ci sono casi da importare.</translation>
    </message>
    <message id="txt_import_not_text">
        <source>%1 is not a text file (byte %2 is a NUL): save the sheet as CSV and import that.</source>
        <translation>%1 non è un file di testo (il byte %2 è un NUL): salvare il foglio come CSV e importare quello.</translation>
    </message>
    <message id="txt_import_utf16">
        <source>%1 is UTF-16 text: save the sheet as CSV (UTF-8) and import that.</source>
        <translation>%1 è testo UTF-16: salvare il foglio come CSV (UTF-8) e importare quello.</translation>
    </message>
    <message id="txt_import_record_too_long">
        <source>%1: the row that starts on line %2 is longer than 1 MiB: a quote that is never closed?</source>
        <translation>%1: la riga che inizia alla riga %2 supera 1 MiB: virgolette mai chiuse?</translation>
    </message>
    <message id="txt_import_unclosed_quote">
        <source>%1: the quoted field that starts on line %2 is not closed by the end of the file.</source>
        <translation>%1: il campo tra virgolette che inizia alla riga %2 non è chiuso alla fine del file.</translation>
    </message>
    <message id="txt_import_unreadable">
        <source>%1 cannot be read: %2</source>
        <translation>%1 non può essere letto: %2</translation>
    </message>
    <message id="txt_import_column_twice">
        <source>%1 names the column %2 twice: which one holds the values?</source>
        <translation>%1 nomina due volte la colonna %2: quale contiene i valori?</translation>
    </message>
    <message id="txt_import_no_known_column">
        <source>%1 has no column of the data dictionary in its first line (&apos;%2&apos;): the first line must name the columns (%3).</source>
        <translation>%1 non ha alcuna colonna del dizionario dei dati nella prima riga (&apos;%2&apos;): la prima riga deve nominare le colonne (%3).</translation>
    </message>
    <message id="txt_import_no_id_column">
        <source>%1 has no id column: every report needs its ID.</source>
        <translation>%1 non ha la colonna id: ogni reperto richiede il suo ID.</translation>
    </message>
    <message id="txt_import_unknown_columns">
        <source>Columns not in the data dictionary, left out: %1.</source>
        <translation>Colonne non presenti nel dizionario dei dati, tralasciate: %1.</translation>
    </message>
    <message id="txt_import_missing_columns">
        <source>Columns missing, left empty as in a report without them: %1.</source>
        <translation>Colonne mancanti, lasciate vuote come in un reperto che ne è privo: %1.</translation>
    </message>
    <message id="txt_import_lowered_ids">
        <source>%1 IDs hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 ID contengono lettere maiuscole; i reperti li conservano in minuscolo (il primo: &apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_lowered_ids_one">
        <source>%1 ID holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</source>
        <translation>%1 ID contiene lettere maiuscole; i reperti lo conservano in minuscolo (&apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_lowered_users">
        <source>%1 accounts hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 account contengono lettere maiuscole; i reperti li conservano in minuscolo (il primo: &apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_lowered_users_one">
        <source>%1 account holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</source>
        <translation>%1 account contiene lettere maiuscole; i reperti lo conservano in minuscolo (&apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_duplicates">
        <source>%1 rows repeat an ID given before, in the file or in the list; each counts as a report of its own (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 righe ripetono un ID già presente, nel file o nell&apos;elenco; ognuna conta come un reperto a sé (il primo: &apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_duplicates_one">
        <source>%1 row repeats an ID given before, in the file or in the list; it counts as a report of its own (&apos;%2&apos;, line %3).</source>
        <translation>%1 riga ripete un ID già presente, nel file o nell&apos;elenco; conta come un reperto a sé (&apos;%2&apos;, riga %3).</translation>
    </message>
    <message id="txt_import_duplicates_capped">
        <source>Duplicate IDs were looked for among the first %1 IDs only.</source>
        <translation>Gli ID duplicati sono stati cercati solo tra i primi %1 ID.</translation>
    </message>
    <message id="cap.main.nnn8">
        <source>Export current DB for statistics software (tidy CSV)...</source>
        <extracomment>The report list&apos;s menu: the export that R, pandas, Stata and SPSS read without options.</extracomment>
        <translation>Esporta DB corrente per software statistici (CSV tidy)...</translation>
    </message>
    <message id="cap.main.nnn9">
        <source>Import cases from a spreadsheet (CSV)...</source>
        <extracomment>The report list&apos;s menu: appends the cases of a spreadsheet or a REDCap export to the list.</extracomment>
        <translation>Importa casi da un foglio di calcolo (CSV)...</translation>
    </message>
    <message id="txt_import_ask_valid">
        <source>%1 of the %2 rows of %3 have errors:</source>
        <translation>%1 delle %2 righe di %3 contengono errori:</translation>
    </message>
    <message id="txt_import_ask_valid_one">
        <source>%1 of the %2 rows of %3 has errors:</source>
        <translation>%1 delle %2 righe di %3 contiene errori:</translation>
    </message>
    <message id="txt_import_ask_valid_question">
        <source>Import the %1 valid rows? The others go to %2, with the reason of each.</source>
        <translation>Importare le %1 righe valide? Le altre vanno in %2, con il motivo di ciascuna.</translation>
    </message>
    <message id="txt_import_ask_valid_question_one">
        <source>Import %1 valid row? The rows with errors go to %2, with the reason of each.</source>
        <translation>Importare %1 riga valida? Le righe con errori vanno in %2, con il motivo di ciascuna.</translation>
    </message>
    <message id="txt_import_nothing_valid">
        <source>Nothing imported: every row of %1 has errors:</source>
        <translation>Nulla importato: ogni riga di %1 contiene errori:</translation>
    </message>
    <message id="txt_import_no_rows">
        <source>%1 holds no rows under its header: nothing imported.</source>
        <translation>%1 non contiene righe sotto l&apos;intestazione: nulla importato.</translation>
    </message>
    <message id="txt_import_more_problems">
        <source>... and %1 more.</source>
        <translation>... e altri %1.</translation>
    </message>
    <message id="txt_import_appended">
        <source>%1 reports appended to the list.</source>
        <translation>%1 reperti aggiunti all&apos;elenco.</translation>
    </message>
    <message id="txt_import_appended_one">
        <source>%1 report appended to the list.</source>
        <translation>%1 reperto aggiunto all&apos;elenco.</translation>
    </message>
    <message id="txt_import_rejects_written">
        <source>The rows with errors are in %1, with the reason of each.</source>
        <translation>Le righe con errori sono in %1, con il motivo di ciascuna.</translation>
    </message>
    <message id="txt_import_rejects_failed">
        <source>The rows with errors could not be written to %1: %2</source>
        <translation>Le righe con errori non hanno potuto essere scritte in %1: %2</translation>
    </message>
    <message id="txt_busy_importing">
        <source>Importing %1...</source>
        <translation>Importazione di %1...</translation>
    </message>
</context>
</TS>
