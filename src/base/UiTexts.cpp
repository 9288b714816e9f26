#include "UiTexts.h"

#include <cstring>

namespace orbika {

namespace {

// Line breaks inside messages are a line feed followed by a carriage return.
constexpr TextEntry texts[] = {
    {"txt_threshold_satisfied", "Surgery threshold satisfied", "Soglia chirurgica superata"},
    {"txt_threshold_not_reached", "Surgery threshold not reached", "Soglia chirurgica non raggiunta"},
    {"txt_threshold_not_reached_cytology", "Surgery threshold not reached with negative citology",
     "Soglia chirurgica non raggiunta con citologia negativa"},
    {"txt_risk_below_threshold",
     "Estimated risk of mediastinal nodal metastases <8%, acceptable indication for surgery",
     "Rischio stimato di metastasi linfonodali mediastiniche <8%, compatibile con indicazione chirurgica"},
    {"txt_confirm_by_surgery", "Confirmation suggested by means of stadiative surgery",
     "Indicata procedura stadiativa chirurgica di conferma"},
    {"txt_after_surgery_eligible", "After surgical staging procedure, patient eligible for surgery.",
     "Dopo verifica chirurgica, paziente candidabile a chirurgia."},
    {"txt_after_surgery_ruled_out", "After surgical staging procedure, patient ruled out from surgery.",
     "Dopo verifica chirurgica, paziente escluso da chirurgia."},
    {"txt_mediastinoscopy_title", "Mediastinoscopy/VATS", "Mediastinoscopia/VATS"},
    {"txt_status_load_failed", "Ready. (Couldn't load local values. Go to Run>Settings>Save changes to force a reset)",
     "Pronto. (Errore nel caricamento dei settaggi locali. Vai menu Azioni>Impostazioni>Salva Modifiche per forzare "
     "reset)"},
    {"txt_status_loaded", "Ready. (Local values loaded)", "Pronto. (Settaggi locali importati)"},
    {"txt_proxy_enabled", "PROXY enabled.", "PROXY abilitato."},
    {"txt_unsaved_exit",
     "CAUTION! It looks like you have made some work but didn't save changes. Are you sure you want to exit?",
     "ATTENTO! Sembra che tu abbia inserito nuovi elementi ma non abbia salvato.\n\r\n\rSei sicuro di voler uscire?"},
    {"txt_remember_exit", "REMEMBER: save changes before leaving. Are you sure you want to exit?",
     "RICORDA: salva e carica sul server il tuo lavoro prima di uscire.\n\rVuoi abbandonare il programma?"},
    {"txt_db_count_prefix", "Current DB contains", "DB corrente composto da"},
    {"txt_db_count_suffix", "reports", "reperti"},
    {"txt_id_empty_save", "ID field empty. Can't save this report without an ID.", "Campo ID (necessario) vuoto!"},
    {"txt_no_report_selected", "No report selected.", "Nessun reperto selezionato."},
    {"txt_confirm_overwrite", "This will overwrite the selected report with the current one. Sure?",
     "Questo sostituira il report selezionato con quello attuale. Sicuro?"},
    {"txt_confirm_clear", "Did you save your data?\n\r\n\rAre you sure you want to clear current local data?",
     "Hai salvato i dati correnti?\n\r\n\rVuoi cancellare tutti i dati del DB locale corrente?"},
    {"txt_report_loaded", "Valid report loaded.", "Reperto importato correttamente."},
    {"txt_invalid_code", "Invalid code. Check your paste and copy.",
     "Codice non valido. Controlla il testo incollato."},
    {"txt_id_not_8bit", "The ID holds a character that a report cannot carry; change the ID.",
     "L'ID contiene un carattere che un reperto non può contenere; modifica l'ID."},
    {"txt_account_not_8bit",
     "The account name holds a character that a report cannot carry; the installation's account list must change it.",
     "Il nome dell'account contiene un carattere che un reperto non può contenere; va cambiato nell'elenco degli "
     "account dell'installazione."},
    {"txt_report_to_clipboard", "Report sent to Clipboard.", "Reperto inviato agli appunti"},
    {"txt_report_saved_text", "Report saved as text-file", "Reperto salvato come file di testo"},
    {"txt_db_empty_upload", "Current DB is empty! Can't upload empty DBs to server.",
     "Database corrente vuoto! Non è possibile salvarlo."},
    {"txt_confirm_upload",
     "Do you really want to save the current DB to the server? The previous version will no longer be promptly "
     "available (archived).",
     "Salvo il database corrente sul server? La copia meno recente verrà archiviata."},
    {"txt_confirm_download",
     "Do you really want to download the newest DB from the server? You will lose all current unsaved data.",
     "Carico l'ultimo database salvato dal server? Perderai tutti i dati correnti non salvati."},
    {"txt_upload_ok", "Uploaded successfully!", "Salvataggio sul server eseguito con successo!"},
    {"txt_download_ok", "Downloaded successfully!", "Download dal server eseguito con successo!"},
    {"txt_no_db_on_server", "No saved DB found on server.",
     "Non risulta alcun precedente salvataggio sul server per questo utente."},
    {"txt_transfer_failed", "Couldn't transfer data.", "Trasferimento dati non riuscito."},
    {"txt_transfer_advice", "Try again later, check proxy settings or get technical assistance.",
     "Riprovare più tardi, controllare impostazioni del proxy o contattare l'assistenza tecnica."},
    // Transfer log lines about files the server would not give or that did not decode: names from the server, the
    // server's reply, the reason (in English, as the transfer errors).
    {"txt_retrieve_refused", "%1 cannot be retrieved (%2); trying the next newest file.",
     "Impossibile scaricare %1 (%2); provo con il file più recente tra i rimanenti."},
    {"txt_folder_skipped", "Skipped %1: %2", "Cartella %1 saltata: %2"},
    {"txt_consolidation_skipped",
     "Not merged: %1. The newest database of these folders could not be read; the merged database holds the "
     "reports of the other folders only.",
     "Non consolidate: %1. Il database più recente di queste cartelle non è leggibile; il database consolidato "
     "contiene solo i reperti delle altre cartelle."},
    {"txt_delete_gone", "%1 was no longer on the server (%2); counted as deleted.",
     "%1 non era più sul server (%2); considerato eliminato."},
    {"txt_upload_connection_closed", "The server closed the connection during the upload.",
     "Il server ha chiuso la connessione durante il caricamento."},
    {"txt_web_request_sent", "Sending request to website... Done.", "Mando richiesta al sito web... Fatto."},
    {"txt_id_empty_send", "ID field empty. You need to specify an ID before sending the report.",
     "Campo ID vuoto. Devi specificare un ID reperto prima di mandarlo."},
    // A report database given on the command line (`orbika FILE.eod`, or opened from the file manager); %1 is its
    // name.
    {"txt_open_file_sign_in", "%1 opens in your report list after you sign in with Password.",
     "%1 verrà aperto nella lista dei reperti dopo l'accesso con Password."},
    {"txt_open_file_guest",
     "%1 was not opened: a guest has no report list.\n\rSign in (Run > <-- Login..., then Password) to open it "
     "in your list.",
     "%1 non è stato aperto: l'ospite non ha una lista dei reperti.\n\rAccedere (Azioni > <-- Login..., poi "
     "Password) per aprirlo nella propria lista."},
    {"txt_open_file_no_accounts", "%1 cannot be opened: this installation has no accounts to sign in with.",
     "%1 non può essere aperto: questa installazione non ha account per l'accesso."},
    // The pathologic stage group beside the TNM lists, in the report list and from orbika-cli.
    {"txt_stage_group", "Stage %1", "Stadio %1"},
    {"txt_stage_occult", "Occult carcinoma", "Carcinoma occulto"},
    {"txt_stage_if_m0", ", if M0", ", se M0"},
    {"txt_stage_edition", "IASLC 8th ed.", "IASLC 8a ed."},
    {"txt_stage_none", "No stage group", "Stadio non attribuibile"},
    {"txt_stage_m_assumed", "M not recorded: the group holds if M0", "M non indicato: stadio valido se M0"},
    {"txt_stage_mx_assumed", "MX (not assessed): the group holds if M0", "MX (non valutato): stadio valido se M0"},
    {"txt_stage_why_t_missing", "T not recorded", "T non indicato"},
    {"txt_stage_why_n_missing", "N not recorded", "N non indicato"},
    {"txt_stage_why_t0", "T0 has no stage group: no evidence of a primary tumour",
     "T0 non ha uno stadio: nessuna evidenza di tumore primitivo"},
    {"txt_stage_why_t_other", "T %1 is not in the table", "T %1 non compare nella tabella"},
    {"txt_stage_why_nx", "NX has no stage group: regional nodes not assessed",
     "NX non ha uno stadio: linfonodi regionali non valutati"},
    {"txt_stage_why_n_other", "N %1 is not in the table", "N %1 non compare nella tabella"},
    {"txt_stage_why_m_other", "M %1 is not in the table", "M %1 non compare nella tabella"},
    {"txt_stage_why_tis", "Tis has a stage group only with N0", "Tis ha uno stadio solo con N0"},
    {"txt_stage_why_tx", "TX has a stage group only with N0, as occult carcinoma",
     "TX ha uno stadio solo con N0, come carcinoma occulto"},
    // The chart of the estimate in the calculation log window and from orbika-cli.
    {"txt_step_base", "Base", "Base"},
    {"txt_step_size", "Size", "Dimensioni"},
    {"txt_step_location", "Location", "Sede"},
    {"txt_step_pleural_contact", "Pleural contact", "Contatto pleurico"},
    {"txt_step_cea", "CEA", "CEA"},
    {"txt_step_n1", "N1", "N1"},
    {"txt_step_custom_rules", "Custom rules", "Regole personalizzate"},
    {"txt_step_ct", "CT", "TC"},
    {"txt_step_pet_ct", "PET-CT", "PET-TC"},
    {"txt_step_tbna", "TBNA", "TBNA"},
    {"txt_step_ebus", "EBUS/EUS", "EBUS/EUS"},
    {"txt_chart_probability_axis", "Probability (%)", "Probabilità (%)"},
    {"txt_chart_steps_axis", "Steps of the estimate", "Passi della stima"},
    {"txt_chart_largest_change", "Largest change", "Variazione maggiore"},
    {"txt_copy_chart", "Copy chart", "Copia grafico"},
    // The splash, and what is wrong with the installation's files (%1: the places looked at, or the reader's
    // message naming the file and line).
    {"txt_splash_tagline", "Mediastinal staging of lung cancer", "Stadiazione mediastinica del tumore del polmone"},
    {"txt_sign_in_unavailable", "No accounts are configured for this installation.",
     "Nessun account è configurato per questa installazione."},
    {"txt_no_installation_config",
     "No installation configuration was found (looked for %1). Orbika runs as a calculator for guests only.",
     "Non è stata trovata la configurazione dell'installazione (cercata in %1). Orbika funziona solo come "
     "calcolatore per gli ospiti."},
    {"txt_installation_config_error",
     "The installation configuration cannot be used:\n\r%1\n\rOrbika runs as a calculator for guests only.",
     "La configurazione dell'installazione non è utilizzabile:\n\r%1\n\rOrbika funziona solo come calcolatore per "
     "gli ospiti."},
    {"txt_accounts_missing", "The accounts file %1 was not found. Nobody can sign in until it is there.",
     "Il file degli account %1 non è stato trovato. Nessuno può accedere finché non è presente."},
    {"txt_accounts_error", "The accounts file cannot be used:\n\r%1\n\rNobody can sign in until it is mended.",
     "Il file degli account non è utilizzabile:\n\r%1\n\rNessuno può accedere finché non viene corretto."},
    // The local settings file (%1: its path; %2: the system's reason, or the line).
    {"txt_settings_unreadable", "The local settings file %1 cannot be read (%2).",
     "Impossibile leggere il file delle impostazioni locali %1 (%2)."},
    {"txt_settings_bad_value",
     "The local settings file %1 holds a value that cannot be read on line %2; the lines before it were applied.",
     "Il file delle impostazioni locali %1 contiene un valore non leggibile alla riga %2; i valori delle righe "
     "precedenti sono stati applicati."},
    {"txt_settings_password_lost",
     "The proxy password saved in %1 cannot be recovered: enter it again and save the settings.",
     "Non è possibile recuperare la password del proxy salvata in %1: inserirla di nuovo e salvare le "
     "impostazioni."},
    {"txt_settings_not_saved", "The local settings cannot be saved to %1: %2",
     "Impossibile salvare le impostazioni locali in %1: %2"},
    {"txt_settings_not_saved_text",
     "The local settings were not saved: the proxy host or user holds a line break or a character that the "
     "settings file cannot hold.",
     "Impostazioni locali non salvate: l'host o l'utente del proxy contiene un a capo o un carattere che il file "
     "delle impostazioni non può contenere."},
    {"txt_settings_not_saved_password",
     "The local settings were not saved: the proxy password cannot be protected on this computer.",
     "Impostazioni locali non salvate: su questo computer non è possibile proteggere la password del proxy."},
    // Database, CSV and report files (%1: the file; %2: the system's reason, or the count of characters).
    {"txt_file_unreadable", "%1 cannot be read: %2", "Impossibile leggere %1: %2"},
    {"txt_file_not_saved", "%1 cannot be written: %2", "Impossibile salvare %1: %2"},
    {"txt_db_unknown_form", "%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb (open)",
     "Impossibile caricare %1: un file di database ha l'estensione .eod (criptato) o .orb (aperto)"},
    {"txt_db_key_invalid", "%1: the installation's scrambler key is not valid",
     "%1: la chiave di codifica dell'installazione non è valida"},
    {"txt_db_not_ours",
     "%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode with its key)",
     "Impossibile caricare %1: non è un database criptato di questa installazione (non si decodifica con la sua "
     "chiave)"},
    {"txt_db_not_loaded", "%1 cannot be loaded.\n\r%2", "Impossibile caricare %1.\n\r%2"},
    {"txt_db_not_a_file", "%1 cannot be read: it is not a file (a folder, a device or a pipe)",
     "Impossibile leggere %1: non è un file (è una cartella, un dispositivo o una pipe)"},
    {"txt_db_cut_short", "%1 cannot be read: it got shorter while it was read; another program is changing it",
     "Impossibile leggere %1: si è accorciato durante la lettura; un altro programma lo sta modificando"},
    {"txt_db_no_memory", "%1 cannot be loaded: there is not enough memory for it",
     "Impossibile caricare %1: la memoria non basta per contenerlo"},
    {"txt_db_replaced_characters", "%1: %2 character(s) that a report cannot hold were read as '?'",
     "%1: caratteri non ammessi in un reperto, letti come '?': %2"},
    {"txt_busy_saving", "Saving %1", "Salvataggio di %1 in corso..."},
    {"txt_busy_loading", "Loading %1", "Caricamento di %1 in corso..."},
    {"txt_busy_exporting", "Exporting %1", "Esportazione di %1 in corso..."},
    // The administrators' "Test res" item.
    {"txt_not_whole_number", "'%1' is not a valid whole number.", "'%1' non è un numero intero valido."},
    // The cohort analysis: how the estimate did on the reports whose pathologic N is known (orbika-cli cohort, the
    // cohort window and its plot, the consolidation's log). %1, %2...: counts, figures, names, as each line says.
    {"txt_cohort_title", "Cohort validation of %1", "Validazione sulla casistica di %1"},
    {"txt_cohort_counts", "Reports: %1; with a pathologic N: %2; excluded (pathologic N unknown): %3",
     "Reperti: %1; con N patologico: %2; esclusi (N patologico non noto): %3"},
    {"txt_cohort_empty", "The database holds no reports.", "Il database non contiene reperti."},
    {"txt_cohort_not_a_database", "%1 is not a report database: none of its lines holds a report",
     "%1 non è un database di reperti: nessuna delle sue righe contiene un reperto"},
    {"txt_cohort_accounts", "Accounts", "Account"},
    {"txt_cohort_account_line", "%1: %2 reports, %3 with a pathologic N", "%1: %2 reperti, %3 con N patologico"},
    {"txt_cohort_no_account", "(no account)", "(nessun account)"},
    {"txt_cohort_duplicates", "Duplicate IDs: %1", "ID duplicati: %1"},
    {"txt_cohort_duplicate_line", "%1: %2 reports (%3)", "%1: %2 reperti (%3)"},
    {"txt_cohort_duplicate_across", "Duplicate ID %1 in the reports of: %2", "ID duplicato %1 nei reperti di: %2"},
    {"txt_cohort_final", "Final estimate", "Stima finale"},
    {"txt_cohort_pre_test", "Pre-test estimate (before the first test)", "Stima pre-test (prima del primo esame)"},
    {"txt_cohort_outcomes", "%1 reports with a pathologic N, %2 involved (N2-N3)",
     "%1 reperti con N patologico, %2 con interessamento (N2-N3)"},
    {"txt_cohort_no_outcome",
     "No report has a pathologic N of 0, 1, 2, 2a, 2b or 3: there is nothing to compare the estimate with.",
     "Nessun reperto ha N patologico 0, 1, 2, 2a, 2b o 3: non c'è nulla con cui confrontare la stima."},
    {"txt_cohort_prevalence", "Observed involvement", "Interessamento osservato"},
    {"txt_cohort_mean_predicted", "Mean estimate", "Stima media"},
    {"txt_cohort_brier", "Brier score", "Punteggio di Brier"},
    {"txt_cohort_c_statistic", "C statistic (ROC area)", "Statistica C (area ROC)"},
    {"txt_cohort_interval", "95% CI %1 to %2", "IC 95% da %1 a %2"},
    {"txt_cohort_citl", "Calibration in the large", "Calibrazione globale"},
    {"txt_cohort_intercept", "Calibration intercept", "Intercetta di calibrazione"},
    {"txt_cohort_slope", "Calibration slope", "Pendenza di calibrazione"},
    {"txt_cohort_why_one_outcome", "not defined: the reports are all involved or all not involved",
     "non definita: i reperti sono tutti con interessamento o tutti senza"},
    {"txt_cohort_why_few", "no interval: it needs two involved and two not involved reports at least",
     "nessun intervallo: servono almeno due reperti con interessamento e due senza"},
    {"txt_cohort_why_constant", "not defined: every estimate is the same, so the fit is singular",
     "non definita: le stime sono tutte uguali, quindi il modello è singolare"},
    {"txt_cohort_why_separated",
     "not defined: the estimate separates the involved reports from the others completely, so the fit has no "
     "finite solution",
     "non definita: la stima separa completamente i reperti con interessamento dagli altri, quindi il modello non "
     "ha soluzione finita"},
    {"txt_cohort_why_not_converged", "not defined: the fit did not converge",
     "non definita: la stima del modello non converge"},
    {"txt_cohort_bins", "Calibration by band of the estimate", "Calibrazione per fascia di stima"},
    {"txt_cohort_bin_band", "Estimate", "Stima"},
    {"txt_cohort_bin_reports", "Reports", "Reperti"},
    {"txt_cohort_bin_involved", "Involved", "Con interessamento"},
    {"txt_cohort_bin_mean", "Mean estimate", "Stima media"},
    {"txt_cohort_bin_observed", "Observed (95% CI)", "Osservato (IC 95%)"},
    {"txt_cohort_threshold", "The 8% rule: an estimate under 8% sends the patient to surgery",
     "La regola dell'8%: una stima sotto l'8% indica la chirurgia"},
    {"txt_cohort_below", "Estimate under 8%: %1 reports, %2 involved",
     "Stima sotto l'8%: %1 reperti, %2 con interessamento"},
    {"txt_cohort_unforeseen", "Unforeseen involvement", "Interessamento non previsto"},
    {"txt_cohort_sensitivity", "Sensitivity (involved at 8% or more)", "Sensibilità (con interessamento all'8% o più)"},
    {"txt_cohort_specificity", "Specificity (not involved under 8%)", "Specificità (senza interessamento sotto l'8%)"},
    {"txt_cohort_undefined", "not defined", "non definita"},
    {"txt_cohort_chart_predicted", "Mean estimate (%)", "Stima media (%)"},
    {"txt_cohort_chart_observed", "Observed involvement (%)", "Interessamento osservato (%)"},
    {"txt_cohort_chart_reports", "Reports", "Reperti"},
    {"txt_cohort_chart_diagonal", "Perfect calibration", "Calibrazione perfetta"},
    {"txt_cohort_chart_threshold", "8% threshold", "Soglia 8%"},
    {"txt_cohort_chart_counts", "n = %1, involved %2", "n = %1, con interessamento %2"},
};

constexpr Caption mainCaptions[] = {
    {"Language", "Language", "Lingua"},
    {"Label2", "New Report", "Nuovo Reperto", "Nuovo reperto"},
    {"Azioni1", "Run", "Azioni"},
    {"Risorse1", "?", "?", "Risorse"},
    {"m2", "Import report", "Importa reperto..."},
    {"m3", "Reset all", "Resetta tutto"},
    {"m4", "Settings...", "Impostazioni..."},
    {"m5", "Close", "Chiudi"},
    {"m6", "Copy report to clipboard", "Copia reperto negli appunti"},
    {"m7", "Save report to text file", "Salva reperto come file di testo"},
    {"r1", "Terms of use...", "Licenza d'uso..."},
    {"r2", "Project website...", "Sito del progetto..."},
    {"r3", "Developer website...", "Sito dello sviluppatore..."},
    {"t1", "Initial data", "Dati iniziali"},
    {"t2", "Staging pathway", "Percorso Stadiativo", "Percorso stadiativo"},
    {"Label16", "CT", "TC"},
    {"tt1", "Location (T)", "Sede (T)"},
    {"tt2", "Size (T)", "Dimensioni (T)"},
    {"tt3", "Pleural invasion", "Contatto pleurico"},
    {"tt4", "(including fissures)", "(comprese scissure)"},
    {"tt5", "Histology", "Istotipo"},
    {"tt6", "CEA", "CEA"},
    {"tt7", "Hilar L.Nodes (N1)", "Linfonodi ilari (N1)"},
    {"tt8", "(min. 1, ≥1cm or PET+)", "(almeno 1, ≥1cm o PET+)"},
    {"tt9", "Work-up completed", "Work-up completo"},
    {"tt11", "mediastinal LN short axis ≥ or <1cm", "linf. mediastinici con asse corto ≥ o <1cm"},
    {"tt12", "Estimated probability of mediastinal involvement", "Probabilità di interessamento mediastinico stimata"},
    {"Label9", "Pathologic Stage", "Stadio patologico", "Stadio Patologico"},
    {"Label10", "Mediastinoscopy (or VATS)", "MEDIASTINOSCOPIA (o VATS)"},
    {"SpeedButton3", "Peripheral", "Periferico"},
    {"SpeedButton4", "Central", "Centrale"},
    {"SpeedButton7", "Unknown", "Non noto"},
    {"SpeedButton9", "No", "No"},
    {"SpeedButton10", "Yes", "Si"},
    {"SpeedButton11", "Unknown", "Non noto"},
    {"SpeedButton13", "Squamocel.", "Squamocel.", "Squamoso"},
    {"SpeedButton15", "No", "No"},
    {"SpeedButton16", "Yes", "Si"},
    {"b1", "Reset", "Resetta"},
    {"cb_1", "Sync buttons on report selection", "Carica i dati nel calcolatore alla selezione del reperto"},
    {"mm1", "Current report", "Reperto corrente"},
    {"mm2", "Database", "Database"},
    {"mmm1", "Append current report to DB...", "Accoda il reperto corrente al DB"},
    {"mmm4", "Delete current report", "Elimina il reperto selezionato"},
    {"mmm5", "Overwrite selected report with current data", "Sovrascrivi reperto selezionato con i dati correnti"},
    {"nnn1", "Upload current DB on server...", "Salva DB sul server..."},
    {"nnn2", "Download most current DB from server...", "Download DB dal server..."},
    {"nnn3", "Save DB in a local file...", "Salva DB in file locale..."},
    {"nnn4", "Load DB from a local file...", "Carica DB da file locale..."},
    {"nnn5", "Export current DV as and Excel file (.CSV)", "Esporta DB corrente in file Excel (.CSV)"},
    {"nnn6", "Clear current DB", "Pulisci DB corrente"},
    {"lbl_first", "In case you would like to add items to your database, remember to download it first!",
     "Per aggiungere nuovi elementi al proprio database, ricordarsi di eseguire prima il download del DB dal server."},
    {"Label8", "Results are referred to mediastinum.", "Risultati dei test riferiti al mediastino.",
     "Risultati dei tests riferiti al mediastino"},
};

constexpr Caption settingsCaptions[] = {
    {"window", "Settings", "Impostazioni"},
    {"Label10", "Custom local values", "Valori locali personalizzati"},
    {"Label1", "Sensitivity", "Sensibilità"},
    {"Label2", "Specificity", "Specificità"},
    {"Label7", "By clicking this button local values will be deleted. Requires restart.",
     "Cliccando questo pulsante tutte le impostazioni locali verranno cancellate. Necessita di un riavvio del "
     "programma."},
    {"CheckBox1", "Activate button", "Abilita pulsante"},
    {"Button2", "Save changes", "Salva modifiche locali"},
    {"Button1", "Close", "Chiudi"},
    {"Button3", "Reset local settings", "Resetta impostazioni locali"},
};

constexpr Caption promptCaptions[] = {
    {"window", "Please confirm", "Conferma selezione"},
    {"Label1", "Suggested test for current stadiative level: PET-CT",
     "Test suggerito per l'attuale livello stadiativo: PET-CT"},
    {"Label2", "Would you like to proceed anyway?", "Vuoi procedere lo stesso?"},
    {"Button1", "Yes, proceed", "Si, procedi"},
    {"Button2", "No, cancel", "No, annulla"},
};

const TextEntry *findEntry(const char *key)
{
    for (const TextEntry &entry : texts) {
        if (std::strcmp(entry.key, key) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString Caption::text(Language language) const
{
    return QString::fromUtf8(language == Language::English ? english : italian);
}

QString Caption::designText() const
{
    return QString::fromUtf8(design ? design : italian);
}

std::span<const TextEntry> textEntries()
{
    return texts;
}

std::span<const Caption> mainWindowCaptions()
{
    return mainCaptions;
}

std::span<const Caption> settingsWindowCaptions()
{
    return settingsCaptions;
}

std::span<const Caption> petPromptCaptions()
{
    return promptCaptions;
}

QString UiTexts::text(const char *key) const
{
    if (!key || !m_language)
        return {};
    return text(*m_language, key);
}

QString UiTexts::text(Language language, const char *key)
{
    const TextEntry *entry = key ? findEntry(key) : nullptr;
    Q_ASSERT_X(entry || !key, "UiTexts::text", key);
    if (!entry)
        return {};
    return QString::fromUtf8(language == Language::English ? entry->english : entry->italian);
}

bool UiTexts::hasKey(const char *key)
{
    return findEntry(key) != nullptr;
}

} // namespace orbika
