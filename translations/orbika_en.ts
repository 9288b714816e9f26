<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="txt_accuracy_title">
        <source>Test accuracy at this centre</source>
        <translation>Test accuracy at this centre</translation>
    </message>
    <message id="txt_accuracy_reference">
        <source>Reference standard: involved = pathologic N2/N3, or, without a pathologic N, a positive TBNA, EBUS/EUS or mediastinoscopy/VATS (a positive cytology taken as proof); not involved = pathologic N0/N1; otherwise unverified. A positive TBNA or EBUS/EUS that is the only proof counts as a true positive for it, so their specificity rests on operated reports only.</source>
        <translation>Reference standard: involved = pathologic N2/N3, or, without a pathologic N, a positive TBNA, EBUS/EUS or mediastinoscopy/VATS (a positive cytology taken as proof); not involved = pathologic N0/N1; otherwise unverified. A positive TBNA or EBUS/EUS that is the only proof counts as a true positive for it, so their specificity rests on operated reports only.</translation>
    </message>
    <message id="txt_accuracy_counts">
        <source>%1 reports: involved %2 by pathology and %3 by cytology, not involved %4, unverified %5</source>
        <translation>%1 reports: involved %2 by pathology and %3 by cytology, not involved %4, unverified %5</translation>
    </message>
    <message id="txt_accuracy_test_ct">
        <source>CT</source>
        <translation>CT</translation>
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
        <translation>PET-CT, CT not positive (nodes under 1 cm)</translation>
    </message>
    <message id="txt_accuracy_test_pet_large">
        <source>PET-CT, CT positive (nodes of 1 cm or more)</source>
        <translation>PET-CT, CT positive (nodes of 1 cm or more)</translation>
    </message>
    <message id="txt_accuracy_test_heading">
        <source>%1: done in %2 reports</source>
        <translation>%1: done in %2 reports</translation>
    </message>
    <message id="txt_accuracy_undefined">
        <source>undefined</source>
        <translation>undefined</translation>
    </message>
    <message id="txt_accuracy_proportion">
        <source>%1 (Wilson %2-%3, exact %4-%5)</source>
        <translation>%1 (Wilson %2-%3, exact %4-%5)</translation>
    </message>
    <message id="txt_accuracy_ratio">
        <source>%1 (%2-%3)</source>
        <translation>%1 (%2-%3)</translation>
    </message>
    <message id="txt_accuracy_col_reference">
        <source>Reference standard</source>
        <translation>Reference standard</translation>
    </message>
    <message id="txt_accuracy_col_naive">
        <source>Operated only</source>
        <translation>Operated only</translation>
    </message>
    <message id="txt_accuracy_col_settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="txt_accuracy_row_table">
        <source>TP / FP / FN / TN</source>
        <translation>TP / FP / FN / TN</translation>
    </message>
    <message id="txt_accuracy_row_sensitivity">
        <source>Sensitivity</source>
        <translation>Sensitivity</translation>
    </message>
    <message id="txt_accuracy_row_specificity">
        <source>Specificity</source>
        <translation>Specificity</translation>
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
        <translation>Unverified: %1 positive, %2 negative</translation>
    </message>
    <message id="txt_accuracy_not_enough">
        <source>No proposal: fewer than %1 involved or %1 not involved verified reports</source>
        <translation>No proposal: fewer than %1 involved or %1 not involved verified reports</translation>
    </message>
    <message id="txt_accuracy_clamped">
        <source>%1% (brought into 1-99%)</source>
        <translation>%1% (brought into 1-99%)</translation>
    </message>
    <message id="txt_accuracy_proposed">
        <source>Proposed: sensitivity %1, specificity %2</source>
        <translation>Proposed: sensitivity %1, specificity %2</translation>
    </message>
    <message id="txt_accuracy_proposal_title">
        <source>The proposal against the current accuracies</source>
        <translation>The proposal against the current accuracies</translation>
    </message>
    <message id="txt_accuracy_no_proposal">
        <source>No proposal: no test has %1 involved and %1 not involved verified reports.</source>
        <translation>No proposal: no test has %1 involved and %1 not involved verified reports.</translation>
    </message>
    <message id="txt_accuracy_on_verified">
        <source>Final estimate on the %1 verified reports, %2 involved (every verified report, also those involved on cytology alone, whose estimate holds that cytology&apos;s LR+: not comparable with the cohort&apos;s figures, which rest on operated patients):</source>
        <translation>Final estimate on the %1 verified reports, %2 involved (every verified report, also those involved on cytology alone, whose estimate holds that cytology&apos;s LR+: not comparable with the cohort&apos;s figures, which rest on operated patients):</translation>
    </message>
    <message id="txt_accuracy_on_operated">
        <source>The same on the %1 operated reports (a pathologic N), %2 involved, as the cohort&apos;s figures:</source>
        <translation>The same on the %1 operated reports (a pathologic N), %2 involved, as the cohort&apos;s figures:</translation>
    </message>
    <message id="txt_accuracy_col_current">
        <source>Current</source>
        <translation>Current</translation>
    </message>
    <message id="txt_accuracy_col_proposed">
        <source>Proposed</source>
        <translation>Proposed</translation>
    </message>
    <message id="txt_accuracy_col_held_out">
        <source>Held out</source>
        <translation>Held out</translation>
    </message>
    <message id="txt_accuracy_cv_title">
        <source>Cross-validation across accounts (each account with the accuracies proposed from the others)</source>
        <translation>Cross-validation across accounts (each account with the accuracies proposed from the others)</translation>
    </message>
    <message id="txt_accuracy_cv_fold">
        <source>%1: %2 verified reports, %3 involved, %4 tests updated from the other accounts</source>
        <translation>%1: %2 verified reports, %3 involved, %4 tests updated from the other accounts</translation>
    </message>
    <message id="txt_accuracy_cv_too_few">
        <source>Not done: it needs %1 accounts with verified reports, there are %2.</source>
        <translation>Not done: it needs %1 accounts with verified reports, there are %2.</translation>
    </message>
    <message id="txt_accuracy_cv_too_few_one">
        <source>Not done: it needs %1 accounts with verified reports, there is only one.</source>
        <translation>Not done: it needs %1 accounts with verified reports, there is only one.</translation>
    </message>
    <message id="txt_accuracy_cv_no_update">
        <source>No account&apos;s held-out accuracies differed from the settings: the update could not be checked.</source>
        <translation>No account&apos;s held-out accuracies differed from the settings: the update could not be checked.</translation>
    </message>
    <message id="txt_accuracy_cv_scope">
        <source>Held-out figures, as those above, on every verified report of each account, also those involved on cytology alone: not comparable with the cohort&apos;s figures on operated patients.</source>
        <translation>Held-out figures, as those above, on every verified report of each account, also those involved on cytology alone: not comparable with the cohort&apos;s figures on operated patients.</translation>
    </message>
    <message id="txt_accuracy_cv_brier_only">
        <source>This verdict rests on the Brier score alone: calibration, slope and C may tell otherwise.</source>
        <translation>This verdict rests on the Brier score alone: calibration, slope and C may tell otherwise.</translation>
    </message>
    <message id="txt_accuracy_cv_helped">
        <source>The update helped out of centre: on accounts it was not measured on, the Brier score is lower than with the current settings.</source>
        <translation>The update helped out of centre: on accounts it was not measured on, the Brier score is lower than with the current settings.</translation>
    </message>
    <message id="txt_accuracy_cv_hurt">
        <source>The update did not help out of centre: on accounts it was not measured on, the Brier score is higher than with the current settings.</source>
        <translation>The update did not help out of centre: on accounts it was not measured on, the Brier score is higher than with the current settings.</translation>
    </message>
    <message id="txt_accuracy_cv_unchanged">
        <source>The update changed nothing out of centre: the Brier score is the same as with the current settings.</source>
        <translation>The update changed nothing out of centre: the Brier score is the same as with the current settings.</translation>
    </message>
    <message id="txt_accuracy_explain_figures">
        <source>What the figures are. Sensitivity: of the patients with involved mediastinal nodes, the share the test called positive. Specificity: of those without, the share it called negative. LR+ and LR-: how much a positive or a negative result multiplies the odds of involvement, which is how the estimate uses a test. Each figure has its 95% interval (Wilson&apos;s and the exact one for the shares, one on the log scale for the ratios): a wide interval means few patients, and the figure may be far from the truth.</source>
        <translation>What the figures are. Sensitivity: of the patients with involved mediastinal nodes, the share the test called positive. Specificity: of those without, the share it called negative. LR+ and LR-: how much a positive or a negative result multiplies the odds of involvement, which is how the estimate uses a test. Each figure has its 95% interval (Wilson&apos;s and the exact one for the shares, one on the log scale for the ratios): a wide interval means few patients, and the figure may be far from the truth.</translation>
    </message>
    <message id="txt_accuracy_explain_naive">
        <source>Why the figures on operated patients alone mislead. A positive needle cytology (TBNA, EBUS/EUS) usually ends the work-up without surgery, so those patients never get a pathologic N. Counted among operated patients only, a needle test keeps mostly its false negatives: it looks far less sensitive than it is, and its specificity looks perfect. Such figures in the settings make the estimate worse.</source>
        <translation>Why the figures on operated patients alone mislead. A positive needle cytology (TBNA, EBUS/EUS) usually ends the work-up without surgery, so those patients never get a pathologic N. Counted among operated patients only, a needle test keeps mostly its false negatives: it looks far less sensitive than it is, and its specificity looks perfect. Such figures in the settings make the estimate worse.</translation>
    </message>
    <message id="txt_accuracy_explain_assumptions">
        <source>What the reference standard assumes. A positive cytology is taken as true involvement, as the EBUS literature does, so TBNA and EBUS/EUS can show a false positive only in operated patients: their specificity rests on those alone. Patients with neither a pathologic N nor a positive cytology are left out and assumed missing at random: if the negative patients who were not operated differ from those who were, the figures are biased. A false-positive cytology, counted as involvement, also makes a negative CT or PET-CT of that patient a false negative: it pulls their sensitivity down too.</source>
        <translation>What the reference standard assumes. A positive cytology is taken as true involvement, as the EBUS literature does, so TBNA and EBUS/EUS can show a false positive only in operated patients: their specificity rests on those alone. Patients with neither a pathologic N nor a positive cytology are left out and assumed missing at random: if the negative patients who were not operated differ from those who were, the figures are biased. A false-positive cytology, counted as involvement, also makes a negative CT or PET-CT of that patient a false negative: it pulls their sensitivity down too.</translation>
    </message>
    <message id="txt_accuracy_explain_update">
        <source>What adopting assumes. The estimate chains the tests one after the other, each with its own likelihood ratio: it assumes the tests independent given N. Tests that err on the same patients make the chained estimate too confident. A proposal is only a proposal: compare the figures with the current and the proposed accuracies, and the cross-validation across accounts, before saving it in the settings.</source>
        <translation>What adopting assumes. The estimate chains the tests one after the other, each with its own likelihood ratio: it assumes the tests independent given N. Tests that err on the same patients make the chained estimate too confident. A proposal is only a proposal: compare the figures with the current and the proposed accuracies, and the cross-validation across accounts, before saving it in the settings.</translation>
    </message>
    <message id="txt_accuracy_tab">
        <source>Test accuracy</source>
        <translation>Test accuracy</translation>
    </message>
    <message id="txt_accuracy_col_test">
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message id="txt_accuracy_col_done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="txt_accuracy_col_naive_shares">
        <source>Operated only: sensitivity / specificity</source>
        <translation>Operated only: sensitivity / specificity</translation>
    </message>
    <message id="txt_accuracy_use">
        <source>Use these accuracies</source>
        <translation>Use these accuracies</translation>
    </message>
    <message id="txt_accuracy_use_hint">
        <source>Opens the settings window with the proposed accuracies filled in: nothing is saved until you press Save there.</source>
        <translation>Opens the settings window with the proposed accuracies filled in: nothing is saved until you press Save there.</translation>
    </message>
    <message id="txt_accuracy_use_refused">
        <source>No proposal to use: no test has %1 involved and %1 not involved verified reports.</source>
        <translation>No proposal to use: no test has %1 involved and %1 not involved verified reports.</translation>
    </message>
    <message id="txt_threshold_satisfied">
        <source>Surgery threshold satisfied</source>
        <translation>Surgery threshold satisfied</translation>
    </message>
    <message id="txt_threshold_not_reached">
        <source>Surgery threshold not reached</source>
        <translation>Surgery threshold not reached</translation>
    </message>
    <message id="txt_threshold_not_reached_cytology">
        <source>Surgery threshold not reached with negative citology</source>
        <translation>Surgery threshold not reached with negative citology</translation>
    </message>
    <message id="txt_risk_below_threshold">
        <source>Estimated risk of mediastinal nodal metastases &lt;8%, acceptable indication for surgery</source>
        <translation>Estimated risk of mediastinal nodal metastases &lt;8%, acceptable indication for surgery</translation>
    </message>
    <message id="txt_confirm_by_surgery">
        <source>Confirmation suggested by means of stadiative surgery</source>
        <translation>Confirmation suggested by means of stadiative surgery</translation>
    </message>
    <message id="txt_after_surgery_eligible">
        <source>After surgical staging procedure, patient eligible for surgery.</source>
        <translation>After surgical staging procedure, patient eligible for surgery.</translation>
    </message>
    <message id="txt_after_surgery_ruled_out">
        <source>After surgical staging procedure, patient ruled out from surgery.</source>
        <translation>After surgical staging procedure, patient ruled out from surgery.</translation>
    </message>
    <message id="txt_mediastinoscopy_title">
        <source>Mediastinoscopy/VATS</source>
        <translation>Mediastinoscopy/VATS</translation>
    </message>
    <message id="txt_status_load_failed">
        <source>Ready. (Couldn&apos;t load local values. Go to Run&gt;Settings&gt;Save changes to force a reset)</source>
        <translation>Ready. (Couldn&apos;t load local values. Go to Run&gt;Settings&gt;Save changes to force a reset)</translation>
    </message>
    <message id="txt_status_loaded">
        <source>Ready. (Local values loaded)</source>
        <translation>Ready. (Local values loaded)</translation>
    </message>
    <message id="txt_accuracy_inverted">
        <source>%1: sensitivity + specificity is 100 or less, so LR+ ≤ 1 and LR- ≥ 1: a positive result does not raise the estimate and a negative one does not lower it. Check the values; they can still be saved.</source>
        <translation>%1: sensitivity + specificity is 100 or less, so LR+ ≤ 1 and LR- ≥ 1: a positive result does not raise the estimate and a negative one does not lower it. Check the values; they can still be saved.</translation>
    </message>
    <message id="txt_proxy_enabled">
        <source>PROXY enabled.</source>
        <translation>PROXY enabled.</translation>
    </message>
    <message id="txt_unsaved_exit">
        <source>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to exit?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to exit?</translation>
    </message>
    <message id="txt_unsaved_replace">
        <source>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to replace the current DB?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>CAUTION! It looks like you have made some work but didn&apos;t save changes. Are you sure you want to replace the current DB?</translation>
    </message>
    <message id="txt_remember_exit">
        <source>REMEMBER: save changes before leaving. Are you sure you want to exit?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>REMEMBER: save changes before leaving. Are you sure you want to exit?</translation>
    </message>
    <message id="txt_db_count_prefix">
        <source>Current DB contains</source>
        <translation>Current DB contains</translation>
    </message>
    <message id="txt_db_count_suffix">
        <source>reports</source>
        <translation>reports</translation>
    </message>
    <message id="txt_id_empty_save">
        <source>ID field empty. Can&apos;t save this report without an ID.</source>
        <translation>ID field empty. Can&apos;t save this report without an ID.</translation>
    </message>
    <message id="txt_no_report_selected">
        <source>No report selected.</source>
        <translation>No report selected.</translation>
    </message>
    <message id="txt_confirm_overwrite">
        <source>This will overwrite the selected report with the current one. Sure?</source>
        <translation>This will overwrite the selected report with the current one. Sure?</translation>
    </message>
    <message id="txt_undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="txt_redo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="txt_undo_append">
        <source>Undo append</source>
        <translation>Undo append</translation>
    </message>
    <message id="txt_undo_overwrite">
        <source>Undo overwrite</source>
        <translation>Undo overwrite</translation>
    </message>
    <message id="txt_undo_delete">
        <source>Undo delete</source>
        <translation>Undo delete</translation>
    </message>
    <message id="txt_redo_append">
        <source>Redo append</source>
        <translation>Redo append</translation>
    </message>
    <message id="txt_redo_overwrite">
        <source>Redo overwrite</source>
        <translation>Redo overwrite</translation>
    </message>
    <message id="txt_redo_delete">
        <source>Redo delete</source>
        <translation>Redo delete</translation>
    </message>
    <message id="txt_confirm_clear">
        <source>Did you save your data?
<byte value="xd"/>
<byte value="xd"/>Are you sure you want to clear current local data?</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>Did you save your data?
<byte value="xd"/>
<byte value="xd"/>Are you sure you want to clear current local data?</translation>
    </message>
    <message id="txt_report_loaded">
        <source>Valid report loaded.</source>
        <translation>Valid report loaded.</translation>
    </message>
    <message id="txt_invalid_code">
        <source>Invalid code. Check your paste and copy.</source>
        <translation>Invalid code. Check your paste and copy.</translation>
    </message>
    <message id="txt_id_not_8bit">
        <source>The ID holds a character that a report cannot carry; change the ID.</source>
        <translation>The ID holds a character that a report cannot carry; change the ID.</translation>
    </message>
    <message id="txt_account_not_8bit">
        <source>The account name holds a character that a report cannot carry; the installation&apos;s account list must change it.</source>
        <translation>The account name holds a character that a report cannot carry; the installation&apos;s account list must change it.</translation>
    </message>
    <message id="txt_report_to_clipboard">
        <source>Report sent to Clipboard.</source>
        <translation>Report sent to Clipboard.</translation>
    </message>
    <message id="txt_report_saved_text">
        <source>Report saved as text-file</source>
        <translation>Report saved as text-file</translation>
    </message>
    <message id="txt_db_empty_upload">
        <source>Current DB is empty! Can&apos;t upload empty DBs to server.</source>
        <translation>Current DB is empty! Can&apos;t upload empty DBs to server.</translation>
    </message>
    <message id="txt_confirm_upload">
        <source>Do you really want to save the current DB to the server? The previous version will no longer be promptly available (archived).</source>
        <translation>Do you really want to save the current DB to the server? The previous version will no longer be promptly available (archived).</translation>
    </message>
    <message id="txt_confirm_download">
        <source>Do you really want to download the newest DB from the server? You will lose all current unsaved data.</source>
        <translation>Do you really want to download the newest DB from the server? You will lose all current unsaved data.</translation>
    </message>
    <message id="txt_download_ok">
        <source>Downloaded successfully!</source>
        <translation>Downloaded successfully!</translation>
    </message>
    <message id="txt_no_db_on_server">
        <source>No saved DB found on server.</source>
        <translation>No saved DB found on server.</translation>
    </message>
    <message id="txt_transfer_failed">
        <source>Couldn&apos;t transfer data.</source>
        <translation>Couldn&apos;t transfer data.</translation>
    </message>
    <message id="txt_transfer_advice">
        <source>Try again later, check proxy settings or get technical assistance.</source>
        <translation>Try again later, check proxy settings or get technical assistance.</translation>
    </message>
    <message id="txt_retrieve_refused">
        <source>%1 cannot be retrieved (%2); trying the next newest file.</source>
        <extracomment>Transfer log lines about files the server would not give or that did not decode: names from the server, the server&apos;s reply, the reason (in English, as the transfer errors).</extracomment>
        <translation>%1 cannot be retrieved (%2); trying the next newest file.</translation>
    </message>
    <message id="txt_folder_skipped">
        <source>Skipped %1: %2</source>
        <translation>Skipped %1: %2</translation>
    </message>
    <message id="txt_consolidation_nothing_read">
        <source>No folder&apos;s newest database could be read (%1): the list is left as it was.</source>
        <translation>No folder&apos;s newest database could be read (%1): the list is left as it was.</translation>
    </message>
    <message id="txt_consolidation_skipped">
        <source>Not merged: %1. The newest database of these folders could not be read; the merged database holds the reports of the other folders only.</source>
        <translation>Not merged: %1. The newest database of these folders could not be read; the merged database holds the reports of the other folders only.</translation>
    </message>
    <message id="txt_delete_gone">
        <source>%1 was no longer on the server (%2); counted as deleted.</source>
        <translation>%1 was no longer on the server (%2); counted as deleted.</translation>
    </message>
    <message id="txt_transfer_cancelled">
        <source>Transfer cancelled.</source>
        <translation>Transfer cancelled.</translation>
    </message>
    <message id="txt_confirm_cancel_transfer">
        <source>Cancel the transfer? It stops at once and changes nothing here, as a failed transfer.</source>
        <translation>Cancel the transfer? It stops at once and changes nothing here, as a failed transfer.</translation>
    </message>
    <message id="txt_upload_connection_closed">
        <source>The server closed the connection during the upload.</source>
        <translation>The server closed the connection during the upload.</translation>
    </message>
    <message id="txt_upload_ok_as">
        <source>Uploaded successfully! Stored as %1</source>
        <translation>Uploaded successfully! Stored as %1</translation>
    </message>
    <message id="txt_upload_size_short">
        <source>The server kept %1 of the %2 bytes sent.</source>
        <translation>The server kept %1 of the %2 bytes sent.</translation>
    </message>
    <message id="txt_upload_size_mismatch">
        <source>The server holds %1 bytes for the %2 bytes sent; the sizes do not match.</source>
        <translation>The server holds %1 bytes for the %2 bytes sent; the sizes do not match.</translation>
    </message>
    <message id="txt_upload_stored_deleted">
        <source>The file was deleted and nothing was saved.</source>
        <translation>The file was deleted and nothing was saved.</translation>
    </message>
    <message id="txt_upload_stored_left">
        <source>The server refused to delete the file, which stays on the server as %1 (%2).</source>
        <translation>The server refused to delete the file, which stays on the server as %1 (%2).</translation>
    </message>
    <message id="txt_upload_names_taken">
        <source>The server folder already holds %1.EOD and every name with a suffix up to _99; nothing was replaced. Try again in a second.</source>
        <translation>The server folder already holds %1.EOD and every name with a suffix up to _99; nothing was replaced. Try again in a second.</translation>
    </message>
    <message id="txt_web_request_sent">
        <source>Sending request to website... Done.</source>
        <translation>Sending request to website... Done.</translation>
    </message>
    <message id="txt_id_empty_send">
        <source>ID field empty. You need to specify an ID before sending the report.</source>
        <translation>ID field empty. You need to specify an ID before sending the report.</translation>
    </message>
    <message id="txt_open_file_sign_in">
        <source>%1 opens in your report list after you sign in with Password.</source>
        <extracomment>A report database given on the command line (`orbika FILE.eod`, or opened from the file manager); %1 is its name.</extracomment>
        <translation>%1 opens in your report list after you sign in with Password.</translation>
    </message>
    <message id="txt_open_file_guest">
        <source>%1 was not opened: a guest has no report list.
<byte value="xd"/>Sign in (Run &gt; &lt;-- Login..., then Password) to open it in your list.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>%1 was not opened: a guest has no report list.
<byte value="xd"/>Sign in (Run &gt; &lt;-- Login..., then Password) to open it in your list.</translation>
    </message>
    <message id="txt_open_file_no_accounts">
        <source>%1 cannot be opened: this installation has no accounts to sign in with.</source>
        <translation>%1 cannot be opened: this installation has no accounts to sign in with.</translation>
    </message>
    <message id="txt_stage_group">
        <source>Stage %1</source>
        <extracomment>The pathologic stage group beside the TNM lists, in the report list and from orbika-cli.</extracomment>
        <translation>Stage %1</translation>
    </message>
    <message id="txt_stage_occult">
        <source>Occult carcinoma</source>
        <translation>Occult carcinoma</translation>
    </message>
    <message id="txt_stage_if_m0">
        <source>, if M0</source>
        <translation>, if M0</translation>
    </message>
    <message id="txt_stage_edition">
        <source>IASLC 9th ed.</source>
        <translation>IASLC 9th ed.</translation>
    </message>
    <message id="txt_stage_none">
        <source>No stage group</source>
        <translation>No stage group</translation>
    </message>
    <message id="txt_stage_m_assumed">
        <source>M not recorded: the group holds if M0</source>
        <translation>M not recorded: the group holds if M0</translation>
    </message>
    <message id="txt_stage_mx_assumed">
        <source>MX (not assessed): the group holds if M0</source>
        <translation>MX (not assessed): the group holds if M0</translation>
    </message>
    <message id="txt_stage_why_t_missing">
        <source>T not recorded</source>
        <translation>T not recorded</translation>
    </message>
    <message id="txt_stage_why_n_missing">
        <source>N not recorded</source>
        <translation>N not recorded</translation>
    </message>
    <message id="txt_stage_why_t0">
        <source>T0 has no stage group: no evidence of a primary tumour</source>
        <translation>T0 has no stage group: no evidence of a primary tumour</translation>
    </message>
    <message id="txt_stage_why_t_other">
        <source>T '%1' is not a category of the table</source>
        <translation>T '%1' is not a category of the table</translation>
    </message>
    <message id="txt_stage_why_nx">
        <source>NX has no stage group: regional nodes not assessed</source>
        <translation>NX has no stage group: regional nodes not assessed</translation>
    </message>
    <message id="txt_stage_why_n_other">
        <source>N '%1' is not a category of the table</source>
        <translation>N '%1' is not a category of the table</translation>
    </message>
    <message id="txt_stage_why_m_other">
        <source>M '%1' is not a category of the table</source>
        <translation>M '%1' is not a category of the table</translation>
    </message>
    <message id="txt_stage_why_tis">
        <source>Tis has a stage group only with N0</source>
        <translation>Tis has a stage group only with N0</translation>
    </message>
    <message id="txt_stage_why_tx">
        <source>TX has a stage group only with N0, as occult carcinoma</source>
        <translation>TX has a stage group only with N0, as occult carcinoma</translation>
    </message>
    <message id="txt_step_base">
        <source>Base</source>
        <extracomment>The chart of the estimate in the calculation log window and from orbika-cli.</extracomment>
        <translation>Base</translation>
    </message>
    <message id="txt_step_size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="txt_step_location">
        <source>Location</source>
        <translation>Location</translation>
    </message>
    <message id="txt_step_pleural_contact">
        <source>Pleural contact</source>
        <translation>Pleural contact</translation>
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
        <translation>Custom rules</translation>
    </message>
    <message id="txt_step_ct">
        <source>CT</source>
        <translation>CT</translation>
    </message>
    <message id="txt_step_pet_ct">
        <source>PET-CT</source>
        <translation>PET-CT</translation>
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
        <translation>Probability (%)</translation>
    </message>
    <message id="txt_chart_steps_axis">
        <source>Steps of the estimate</source>
        <translation>Steps of the estimate</translation>
    </message>
    <message id="txt_chart_largest_change">
        <source>Largest change</source>
        <translation>Largest change</translation>
    </message>
    <message id="txt_copy_chart">
        <source>Copy chart</source>
        <translation>Copy chart</translation>
    </message>
    <message id="txt_splash_tagline">
        <source>Mediastinal staging of lung cancer</source>
        <extracomment>The splash, and what is wrong with the installation&apos;s files (%1: the places looked at, or the reader&apos;s message naming the file and line).</extracomment>
        <translation>Mediastinal staging of lung cancer</translation>
    </message>
    <message id="txt_sign_in_unavailable">
        <source>No accounts are configured for this installation.</source>
        <translation>No accounts are configured for this installation.</translation>
    </message>
    <message id="txt_no_installation_config">
        <source>No installation configuration was found (looked for %1). Orbika runs as a calculator for guests only.</source>
        <translation>No installation configuration was found (looked for %1). Orbika runs as a calculator for guests only.</translation>
    </message>
    <message id="txt_installation_config_error">
        <source>The installation configuration cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Orbika runs as a calculator for guests only.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>The installation configuration cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Orbika runs as a calculator for guests only.</translation>
    </message>
    <message id="txt_accounts_missing">
        <source>The accounts file %1 was not found. Nobody can sign in until it is there.</source>
        <translation>The accounts file %1 was not found. Nobody can sign in until it is there.</translation>
    </message>
    <message id="txt_accounts_error">
        <source>The accounts file cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Nobody can sign in until it is mended.</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>The accounts file cannot be used:
<byte value="xd"/>%1
<byte value="xd"/>Nobody can sign in until it is mended.</translation>
    </message>
    <message id="txt_settings_too_large">
        <source>The local settings file %1 holds more than %2, more than a settings file can: it was not read.</source>
        <extracomment>%1: the file&apos;s path; %2: the limit, such as 64 KiB.</extracomment>
        <translation>The local settings file %1 holds more than %2, more than a settings file can: it was not read.</translation>
    </message>
    <message id="txt_settings_unreadable">
        <source>The local settings file %1 cannot be read (%2).</source>
        <extracomment>The local settings file (%1: its path; %2: the system&apos;s reason, or the line).</extracomment>
        <translation>The local settings file %1 cannot be read (%2).</translation>
    </message>
    <message id="txt_settings_bad_value">
        <source>The local settings file %1 holds a value that cannot be read on line %2; the lines before it were applied.</source>
        <translation>The local settings file %1 holds a value that cannot be read on line %2; the lines before it were applied.</translation>
    </message>
    <message id="txt_settings_password_lost">
        <source>The proxy password saved in %1 cannot be recovered: enter it again and save the settings.</source>
        <translation>The proxy password saved in %1 cannot be recovered: enter it again and save the settings.</translation>
    </message>
    <message id="txt_settings_not_saved">
        <source>The local settings cannot be saved to %1: %2</source>
        <translation>The local settings cannot be saved to %1: %2</translation>
    </message>
    <message id="txt_settings_not_saved_text">
        <source>The local settings were not saved: the proxy host or user holds a line break or a character that the settings file cannot hold.</source>
        <translation>The local settings were not saved: the proxy host or user holds a line break or a character that the settings file cannot hold.</translation>
    </message>
    <message id="txt_settings_not_saved_password">
        <source>The local settings were not saved: the proxy password cannot be protected on this computer.</source>
        <translation>The local settings were not saved: the proxy password cannot be protected on this computer.</translation>
    </message>
    <message id="txt_file_unreadable">
        <source>%1 cannot be read: %2</source>
        <extracomment>Database, CSV and report files (%1: the file; %2: the system&apos;s reason, or the count of characters).</extracomment>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message id="txt_file_not_saved">
        <source>%1 cannot be written: %2</source>
        <translation>%1 cannot be written: %2</translation>
    </message>
    <message id="txt_db_unknown_form">
        <source>%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb (open)</source>
        <translation>%1 cannot be loaded: a database file is named *.eod (scrambled) or *.orb (open)</translation>
    </message>
    <message id="txt_db_key_invalid">
        <source>%1: the installation&apos;s scrambler key is not valid</source>
        <translation>%1: the installation&apos;s scrambler key is not valid</translation>
    </message>
    <message id="txt_db_not_ours">
        <source>%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode with its key)</source>
        <translation>%1 cannot be loaded: it is not a scrambled database of this installation (it does not decode with its key)</translation>
    </message>
    <message id="txt_db_no_reports">
        <source>%1 cannot be loaded: it is not a report database for this installation&apos;s key (none of its lines holds a report&apos;s tags)</source>
        <translation>%1 cannot be loaded: it is not a report database for this installation&apos;s key (none of its lines holds a report&apos;s tags)</translation>
    </message>
    <message id="txt_db_no_reports_open">
        <source>%1 cannot be loaded: it is not a report database (none of its lines holds a report&apos;s tags)</source>
        <translation>%1 cannot be loaded: it is not a report database (none of its lines holds a report&apos;s tags)</translation>
    </message>
    <message id="txt_db_line_too_long">
        <source>%1 cannot be loaded: line %2 of it holds more than %3; no report is that long</source>
        <extracomment>%2: the line, from 1; %3: the limit, such as 64 MiB.</extracomment>
        <translation>%1 cannot be loaded: line %2 of it holds more than %3; no report is that long</translation>
    </message>
    <message id="txt_db_not_loaded">
        <source>%1 cannot be loaded.
<byte value="xd"/>%2</source>
        <extracomment>A line break is a line feed followed by a carriage return.</extracomment>
        <translation>%1 cannot be loaded.
<byte value="xd"/>%2</translation>
    </message>
    <message id="txt_db_not_a_file">
        <source>%1 cannot be read: it is not a file (a folder, a device or a pipe)</source>
        <translation>%1 cannot be read: it is not a file (a folder, a device or a pipe)</translation>
    </message>
    <message id="txt_db_cut_short">
        <source>%1 cannot be read: it got shorter while it was read; another program is changing it</source>
        <translation>%1 cannot be read: it got shorter while it was read; another program is changing it</translation>
    </message>
    <message id="txt_db_no_memory">
        <source>%1 cannot be loaded: there is not enough memory for it</source>
        <translation>%1 cannot be loaded: there is not enough memory for it</translation>
    </message>
    <message id="txt_db_replaced_characters">
        <source>%1: %2 character(s) that a report cannot hold were read as &apos;?&apos;</source>
        <translation>%1: %2 character(s) that a report cannot hold were read as &apos;?&apos;</translation>
    </message>
    <message id="txt_busy_saving">
        <source>Saving %1</source>
        <translation>Saving %1</translation>
    </message>
    <message id="txt_busy_loading">
        <source>Loading %1</source>
        <translation>Loading %1</translation>
    </message>
    <message id="txt_busy_exporting">
        <source>Exporting %1</source>
        <translation>Exporting %1</translation>
    </message>
    <message id="txt_not_whole_number">
        <source>&apos;%1&apos; is not a valid whole number.</source>
        <extracomment>The administrators&apos; &quot;Test res&quot; item.</extracomment>
        <translation>&apos;%1&apos; is not a valid whole number.</translation>
    </message>
    <message id="cap.main.Language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="cap.main.Label2">
        <source>New Report</source>
        <translation>New Report</translation>
    </message>
    <message id="cap.main.Azioni1">
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message id="cap.main.Risorse1">
        <source>?</source>
        <translation>?</translation>
    </message>
    <message id="cap.main.m2">
        <source>Import report</source>
        <translation>Import report</translation>
    </message>
    <message id="cap.main.m3">
        <source>Reset all</source>
        <translation>Reset all</translation>
    </message>
    <message id="cap.main.m4">
        <source>Settings...</source>
        <translation>Settings...</translation>
    </message>
    <message id="cap.main.m5">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="cap.main.m6">
        <source>Copy report to clipboard</source>
        <translation>Copy report to clipboard</translation>
    </message>
    <message id="cap.main.m7">
        <source>Save report to text file</source>
        <translation>Save report to text file</translation>
    </message>
    <message id="cap.main.summary_pdf">
        <source>Save case summary as PDF...</source>
        <extracomment>The Run menu: one page of the case, for the patient&apos;s file.</extracomment>
        <translation>Save case summary as PDF...</translation>
    </message>
    <message id="cap.main.summary_print">
        <source>Print case summary...</source>
        <extracomment>The Run menu; Ctrl+P.</extracomment>
        <translation>Print case summary...</translation>
    </message>
    <message id="txt_summary_title">
        <source>Case summary</source>
        <translation>Case summary</translation>
    </message>
    <message id="txt_summary_made">
        <source>Made %1 with %2</source>
        <extracomment>The case summary: %1 the date and time, %2 the program and its version.</extracomment>
        <translation>Made %1 with %2</translation>
    </message>
    <message id="txt_summary_account">
        <source>Account: %1</source>
        <translation>Account: %1</translation>
    </message>
    <message id="txt_summary_id">
        <source>Report ID: %1</source>
        <translation>Report ID: %1</translation>
    </message>
    <message id="txt_summary_no_id">
        <source>none</source>
        <extracomment>The case summary&apos;s report ID when the ID box is empty.</extracomment>
        <translation>none</translation>
    </message>
    <message id="txt_summary_square_lime">
        <source>Square: green</source>
        <translation>Square: green</translation>
    </message>
    <message id="txt_summary_square_yellow">
        <source>Square: yellow</source>
        <translation>Square: yellow</translation>
    </message>
    <message id="txt_summary_square_red">
        <source>Square: red</source>
        <translation>Square: red</translation>
    </message>
    <message id="txt_summary_band_lime">
        <source>below the 8% surgery threshold</source>
        <translation>below the 8% surgery threshold</translation>
    </message>
    <message id="txt_summary_band_yellow">
        <source>from 8% to below 11%</source>
        <translation>from 8% to below 11%</translation>
    </message>
    <message id="txt_summary_band_red">
        <source>11% or more</source>
        <translation>11% or more</translation>
    </message>
    <message id="txt_summary_chart">
        <source>The estimate step by step, with each test&apos;s likelihood ratio</source>
        <translation>The estimate step by step, with each test&apos;s likelihood ratio</translation>
    </message>
    <message id="txt_summary_accuracies">
        <source>Test accuracies used (%)</source>
        <translation>Test accuracies used (%)</translation>
    </message>
    <message id="txt_summary_accuracies_builtin">
        <source>The program&apos;s built-in values</source>
        <translation>The program&apos;s built-in values</translation>
    </message>
    <message id="txt_summary_accuracies_centre">
        <source>The centre&apos;s own values (Settings, Custom local values)</source>
        <translation>The centre&apos;s own values (Settings, Custom local values)</translation>
    </message>
    <message id="txt_summary_footer_tool">
        <source>The estimate of a research tool, to be read with clinical judgement: it does not replace the staging that the guidelines ask for.</source>
        <translation>The estimate of a research tool, to be read with clinical judgement: it does not replace the staging that the guidelines ask for.</translation>
    </message>
    <message id="txt_summary_footer_rule">
        <source>Pre-test probability from the program&apos;s table of rules on the initial data; each test result updates it by Bayes&apos; rule with its likelihood ratio. Surgery threshold: 8%.</source>
        <translation>Pre-test probability from the program&apos;s table of rules on the initial data; each test result updates it by Bayes&apos; rule with its likelihood ratio. Surgery threshold: 8%.</translation>
    </message>
    <message id="txt_summary_saved">
        <source>Case summary saved as PDF</source>
        <translation>Case summary saved as PDF</translation>
    </message>
    <message id="txt_summary_printed">
        <source>Case summary sent to the printer</source>
        <translation>Case summary sent to the printer</translation>
    </message>
    <message id="txt_summary_print_failed">
        <source>The case summary could not be printed: the printer refused the page.</source>
        <translation>The case summary could not be printed: the printer refused the page.</translation>
    </message>
    <message id="cap.main.r1">
        <source>Terms of use...</source>
        <translation>Terms of use...</translation>
    </message>
    <message id="cap.main.r2">
        <source>Project website...</source>
        <translation>Project website...</translation>
    </message>
    <message id="cap.main.r3">
        <source>Developer website...</source>
        <translation>Developer website...</translation>
    </message>
    <message id="cap.main.t1">
        <source>Initial data</source>
        <translation>Initial data</translation>
    </message>
    <message id="cap.main.t2">
        <source>Staging pathway</source>
        <translation>Staging pathway</translation>
    </message>
    <message id="cap.main.Label16">
        <source>CT</source>
        <translation>CT</translation>
    </message>
    <message id="cap.main.tt1">
        <source>Location (T)</source>
        <translation>Location (T)</translation>
    </message>
    <message id="cap.main.tt2">
        <source>Size (T)</source>
        <translation>Size (T)</translation>
    </message>
    <message id="cap.main.tt3">
        <source>Pleural invasion</source>
        <translation>Pleural invasion</translation>
    </message>
    <message id="cap.main.tt4">
        <source>(including fissures)</source>
        <translation>(including fissures)</translation>
    </message>
    <message id="cap.main.tt5">
        <source>Histology</source>
        <translation>Histology</translation>
    </message>
    <message id="cap.main.tt6">
        <source>CEA</source>
        <translation>CEA</translation>
    </message>
    <message id="cap.main.tt7">
        <source>Hilar L.Nodes (N1)</source>
        <translation>Hilar L.Nodes (N1)</translation>
    </message>
    <message id="cap.main.tt8">
        <source>(min. 1, ≥1cm or PET+)</source>
        <translation>(min. 1, ≥1cm or PET+)</translation>
    </message>
    <message id="cap.main.tt9">
        <source>Work-up completed</source>
        <translation>Work-up completed</translation>
    </message>
    <message id="cap.main.tt11">
        <source>mediastinal LN short axis ≥ or &lt;1cm</source>
        <translation>mediastinal LN short axis ≥ or &lt;1cm</translation>
    </message>
    <message id="cap.main.tt12">
        <source>Estimated probability of mediastinal involvement</source>
        <translation>Estimated probability of mediastinal involvement</translation>
    </message>
    <message id="cap.main.Label9">
        <source>Pathologic Stage</source>
        <translation>Pathologic Stage</translation>
    </message>
    <message id="cap.main.Label10">
        <source>Mediastinoscopy (or VATS)</source>
        <translation>Mediastinoscopy (or VATS)</translation>
    </message>
    <message id="cap.main.SpeedButton3">
        <source>Peripheral</source>
        <translation>Peripheral</translation>
    </message>
    <message id="cap.main.SpeedButton4">
        <source>Central</source>
        <translation>Central</translation>
    </message>
    <message id="cap.main.SpeedButton7">
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message id="cap.main.SpeedButton9">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="cap.main.SpeedButton10">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="cap.main.SpeedButton11">
        <source>Unknown</source>
        <translation>Unknown</translation>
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
        <translation>Yes</translation>
    </message>
    <message id="cap.main.b1">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="cap.main.cb_1">
        <source>Sync buttons on report selection</source>
        <translation>Sync buttons on report selection</translation>
    </message>
    <message id="cap.main.mm1">
        <source>Current report</source>
        <translation>Current report</translation>
    </message>
    <message id="cap.main.mm2">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="cap.main.mmm1">
        <source>Append current report to DB...</source>
        <translation>Append current report to DB...</translation>
    </message>
    <message id="cap.main.mmm4">
        <source>Delete current report</source>
        <translation>Delete current report</translation>
    </message>
    <message id="cap.main.mmm5">
        <source>Overwrite selected report with current data</source>
        <translation>Overwrite selected report with current data</translation>
    </message>
    <message id="cap.main.nnn1">
        <source>Upload current DB on server...</source>
        <translation>Upload current DB on server...</translation>
    </message>
    <message id="cap.main.nnn2">
        <source>Download most current DB from server...</source>
        <translation>Download most current DB from server...</translation>
    </message>
    <message id="cap.main.nnn3">
        <source>Save DB in a local file...</source>
        <translation>Save DB in a local file...</translation>
    </message>
    <message id="cap.main.nnn4">
        <source>Load DB from a local file...</source>
        <translation>Load DB from a local file...</translation>
    </message>
    <message id="cap.main.nnn5">
        <source>Export current DV as and Excel file (.CSV)</source>
        <translation>Export current DV as and Excel file (.CSV)</translation>
    </message>
    <message id="cap.main.nnn6">
        <source>Clear current DB</source>
        <translation>Clear current DB</translation>
    </message>
    <message id="cap.main.lbl_first">
        <source>In case you would like to add items to your database, remember to download it first!</source>
        <translation>In case you would like to add items to your database, remember to download it first!</translation>
    </message>
    <message id="cap.main.Label8">
        <source>Results are referred to mediastinum.</source>
        <translation>Results are referred to mediastinum.</translation>
    </message>
    <message id="cap.settings.window">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="cap.settings.Label10">
        <source>Custom local values</source>
        <translation>Custom local values</translation>
    </message>
    <message id="cap.settings.Label1">
        <source>Sensitivity</source>
        <translation>Sensitivity</translation>
    </message>
    <message id="cap.settings.Label2">
        <source>Specificity</source>
        <translation>Specificity</translation>
    </message>
    <message id="cap.settings.Label7">
        <source>By clicking this button local values will be deleted. Requires restart.</source>
        <translation>By clicking this button local values will be deleted. Requires restart.</translation>
    </message>
    <message id="cap.settings.CheckBox1">
        <source>Activate button</source>
        <translation>Activate button</translation>
    </message>
    <message id="cap.settings.Button2">
        <source>Save changes</source>
        <translation>Save changes</translation>
    </message>
    <message id="cap.settings.Button1">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="cap.settings.Button3">
        <source>Reset local settings</source>
        <translation>Reset local settings</translation>
    </message>
    <message id="cap.petct.window">
        <source>Please confirm</source>
        <translation>Please confirm</translation>
    </message>
    <message id="cap.petct.Label1">
        <source>Suggested test for current stadiative level: PET-CT</source>
        <translation>Suggested test for current stadiative level: PET-CT</translation>
    </message>
    <message id="cap.petct.Label2">
        <source>Would you like to proceed anyway?</source>
        <translation>Would you like to proceed anyway?</translation>
    </message>
    <message id="cap.petct.Button1">
        <source>Yes, proceed</source>
        <translation>Yes, proceed</translation>
    </message>
    <message id="cap.petct.Button2">
        <source>No, cancel</source>
        <translation>No, cancel</translation>
    </message>
    <message id="txt_cohort_title">
        <source>Cohort validation of %1</source>
        <translation>Cohort validation of %1</translation>
    </message>
    <message id="txt_cohort_counts">
        <source>Reports: %1; with a pathologic N: %2; excluded (pathologic N unknown): %3</source>
        <translation>Reports: %1; with a pathologic N: %2; excluded (pathologic N unknown): %3</translation>
    </message>
    <message id="txt_cohort_invalid_codes">
        <source>Reports with a missing or invalid code, read with its default: %1</source>
        <translation>Reports with a missing or invalid code, read with its default: %1</translation>
    </message>
    <message id="txt_cohort_empty">
        <source>The database holds no reports.</source>
        <translation>The database holds no reports.</translation>
    </message>
    <message id="txt_cohort_not_a_database">
        <source>%1 is not a report database: none of its lines holds a report</source>
        <translation>%1 is not a report database: none of its lines holds a report</translation>
    </message>
    <message id="txt_cohort_filter_line">
        <source>Filter: %1. Left out: %2 (%3 of other accounts, %4 dated outside the span, %5 with a date that does not read)</source>
        <translation>Filter: %1. Left out: %2 (%3 of other accounts, %4 dated outside the span, %5 with a date that does not read)</translation>
    </message>
    <message id="txt_cohort_filter_accounts">
        <source>accounts %1</source>
        <translation>accounts %1</translation>
    </message>
    <message id="txt_cohort_filter_dates">
        <source>dated %1 to %2</source>
        <translation>dated %1 to %2</translation>
    </message>
    <message id="txt_cohort_filter_from">
        <source>dated %1 or later</source>
        <translation>dated %1 or later</translation>
    </message>
    <message id="txt_cohort_filter_to">
        <source>dated %1 or earlier</source>
        <translation>dated %1 or earlier</translation>
    </message>
    <message id="txt_cohort_centres">
        <source>Accounts side by side (final estimate)</source>
        <translation>Accounts side by side (final estimate)</translation>
    </message>
    <message id="txt_cohort_centres_line">
        <source>%1: %2 with a pathologic N, %3 involved; C %4; O/E %5; calibration in the large %6</source>
        <translation>%1: %2 with a pathologic N, %3 involved; C %4; O/E %5; calibration in the large %6</translation>
    </message>
    <message id="txt_cohort_centres_oe_no_variance">
        <source>no interval: every report is involved, so 1/events - 1/n is 0 and an interval would claim a certainty the account does not give</source>
        <translation>no interval: every report is involved, so 1/events - 1/n is 0 and an interval would claim a certainty the account does not give</translation>
    </message>
    <message id="txt_cohort_centres_no_outcome">
        <source>no report with a pathologic N</source>
        <translation>no report with a pathologic N</translation>
    </message>
    <message id="txt_cohort_centres_no_convergence">
        <source>not pooled: the REML estimate of tau² did not converge (left out: %1)</source>
        <translation>not pooled: the REML estimate of tau² did not converge (left out: %1)</translation>
    </message>
    <message id="txt_cohort_forest_no_convergence">
        <source>not pooled: REML did not converge</source>
        <translation>not pooled: REML did not converge</translation>
    </message>
    <message id="txt_cohort_range">
        <source>%1 to %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message id="txt_cohort_centres_undefined">
        <source>not defined</source>
        <translation>not defined</translation>
    </message>
    <message id="txt_cohort_filter_date_hint">
        <source>YYYY-MM-DD</source>
        <translation>YYYY-MM-DD</translation>
    </message>
    <message id="txt_cohort_filter_nothing">
        <source>No report passes the filter: there is nothing to analyse.</source>
        <translation>No report passes the filter: there is nothing to analyse.</translation>
    </message>
    <message id="txt_cohort_centres_no_event">
        <source>no involved report</source>
        <translation>no involved report</translation>
    </message>
    <message id="txt_cohort_centres_meta">
        <source>Random-effects meta-analysis across accounts</source>
        <translation>Random-effects meta-analysis across accounts</translation>
    </message>
    <message id="txt_cohort_centres_oe">
        <source>O/E (observed / expected)</source>
        <translation>O/E (observed / expected)</translation>
    </message>
    <message id="txt_cohort_centres_pooled">
        <source>%1 (95% CI %2 to %3, Hartung-Knapp), tau² %4 (REML), %5 accounts pooled, %6 left out;</source>
        <translation>%1 (95% CI %2 to %3, Hartung-Knapp), tau² %4 (REML), %5 accounts pooled, %6 left out;</translation>
    </message>
    <message id="txt_cohort_centres_prediction">
        <source>a new account: 95% prediction interval %1 to %2</source>
        <translation>a new account: 95% prediction interval %1 to %2</translation>
    </message>
    <message id="txt_cohort_centres_no_prediction">
        <source>no prediction interval with fewer than three accounts</source>
        <translation>no prediction interval with fewer than three accounts</translation>
    </message>
    <message id="txt_cohort_centres_too_few">
        <source>not pooled: fewer than two accounts hold the figure (left out: %1)</source>
        <translation>not pooled: fewer than two accounts hold the figure (left out: %1)</translation>
    </message>
    <message id="txt_cohort_centres_caveat">
        <source>An account is the reports&apos; user, not necessarily a centre. An account is left out of the pooled C where either outcome occurs fewer than twice or DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), and out of the pooled O/E without an involved report or where every report is involved; with few accounts tau² and the prediction interval are rough, and the selection of operated patients applies to each account.</source>
        <translation>An account is the reports&apos; user, not necessarily a centre. An account is left out of the pooled C where either outcome occurs fewer than twice or DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), and out of the pooled O/E without an involved report or where every report is involved; with few accounts tau² and the prediction interval are rough, and the selection of operated patients applies to each account.</translation>
    </message>
    <message id="txt_cohort_centres_col_k">
        <source>Accounts pooled</source>
        <translation>Accounts pooled</translation>
    </message>
    <message id="txt_cohort_centres_col_excluded">
        <source>Left out</source>
        <translation>Left out</translation>
    </message>
    <message id="txt_cohort_centres_col_interval">
        <source>95% CI (Hartung-Knapp)</source>
        <translation>95% CI (Hartung-Knapp)</translation>
    </message>
    <message id="txt_cohort_centres_col_prediction">
        <source>95% prediction interval</source>
        <translation>95% prediction interval</translation>
    </message>
    <message id="txt_cohort_forest_title">
        <source>The accounts side by side: C statistic and O/E with their 95% intervals</source>
        <translation>The accounts side by side: C statistic and O/E with their 95% intervals</translation>
    </message>
    <message id="txt_cohort_forest_pooled">
        <source>Pooled (random effects)</source>
        <translation>Pooled (random effects)</translation>
    </message>
    <message id="txt_cohort_forest_prediction">
        <source>95% prediction interval</source>
        <translation>95% prediction interval</translation>
    </message>
    <message id="txt_cohort_forest_not_pooled">
        <source>not pooled: fewer than two accounts</source>
        <translation>not pooled: fewer than two accounts</translation>
    </message>
    <message id="txt_cohort_forest_no_prediction">
        <source>fewer than three accounts</source>
        <translation>fewer than three accounts</translation>
    </message>
    <message id="txt_cohort_forest_description">
        <source>For each account its C statistic and its O/E as a square with its 95% interval; the pooled figure as a diamond, the 95% prediction interval for a new account as a bar under it.</source>
        <translation>For each account its C statistic and its O/E as a square with its 95% interval; the pooled figure as a diamond, the 95% prediction interval for a new account as a bar under it.</translation>
    </message>
    <message id="txt_cohort_tab_centres">
        <source>Centres</source>
        <translation>Centres</translation>
    </message>
    <message id="txt_cohort_filter_accounts_label">
        <source>&amp;Accounts:</source>
        <translation>&amp;Accounts:</translation>
    </message>
    <message id="txt_cohort_filter_accounts_hint">
        <source>all, or names separated by commas</source>
        <translation>all, or names separated by commas</translation>
    </message>
    <message id="txt_cohort_filter_from_label">
        <source>&amp;From:</source>
        <translation>&amp;From:</translation>
    </message>
    <message id="txt_cohort_filter_to_label">
        <source>&amp;To:</source>
        <translation>&amp;To:</translation>
    </message>
    <message id="txt_cohort_filter_apply">
        <source>A&amp;pply</source>
        <translation>A&amp;pply</translation>
    </message>
    <message id="txt_cohort_filter_bad_date">
        <source>%1 is no date as YYYY-MM-DD.</source>
        <translation>%1 is no date as YYYY-MM-DD.</translation>
    </message>
    <message id="txt_cohort_filter_reversed">
        <source>The first date is after the second.</source>
        <translation>The first date is after the second.</translation>
    </message>
    <message id="txt_cohort_accounts">
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message id="txt_cohort_account_line">
        <source>%1: %2 reports, %3 with a pathologic N</source>
        <translation>%1: %2 reports, %3 with a pathologic N</translation>
    </message>
    <message id="txt_cohort_account_line_one">
        <source>%1: %2 report, %3 with a pathologic N</source>
        <translation>%1: %2 report, %3 with a pathologic N</translation>
    </message>
    <message id="txt_cohort_no_account">
        <source>(no account)</source>
        <translation>(no account)</translation>
    </message>
    <message id="txt_cohort_duplicates">
        <source>Duplicate IDs: %1</source>
        <translation>Duplicate IDs: %1</translation>
    </message>
    <message id="txt_cohort_duplicate_line">
        <source>%1: %2 reports (%3)</source>
        <translation>%1: %2 reports (%3)</translation>
    </message>
    <message id="txt_cohort_duplicate_across">
        <source>Duplicate ID %1 in the reports of: %2</source>
        <translation>Duplicate ID %1 in the reports of: %2</translation>
    </message>
    <message id="txt_cohort_final">
        <source>Final estimate</source>
        <translation>Final estimate</translation>
    </message>
    <message id="txt_cohort_pre_test">
        <source>Pre-test estimate (before the first test)</source>
        <translation>Pre-test estimate (before the first test)</translation>
    </message>
    <message id="txt_cohort_outcomes">
        <source>%1 reports with a pathologic N, %2 involved (N2-N3)</source>
        <translation>%1 reports with a pathologic N, %2 involved (N2-N3)</translation>
    </message>
    <message id="txt_cohort_outcomes_one">
        <source>%1 report with a pathologic N, %2 involved (N2-N3)</source>
        <translation>%1 report with a pathologic N, %2 involved (N2-N3)</translation>
    </message>
    <message id="txt_cohort_no_outcome">
        <source>No report has a pathologic N of 0, 1, 2, 2a, 2b or 3: there is nothing to compare the estimate with.</source>
        <translation>No report has a pathologic N of 0, 1, 2, 2a, 2b or 3: there is nothing to compare the estimate with.</translation>
    </message>
    <message id="txt_cohort_prevalence">
        <source>Observed involvement</source>
        <translation>Observed involvement</translation>
    </message>
    <message id="txt_cohort_mean_predicted">
        <source>Mean estimate</source>
        <translation>Mean estimate</translation>
    </message>
    <message id="txt_cohort_brier">
        <source>Brier score</source>
        <translation>Brier score</translation>
    </message>
    <message id="txt_cohort_c_statistic">
        <source>C statistic (ROC area)</source>
        <translation>C statistic (ROC area)</translation>
    </message>
    <message id="txt_cohort_interval">
        <source>95% CI %1 to %2</source>
        <translation>95% CI %1 to %2</translation>
    </message>
    <message id="txt_cohort_citl">
        <source>Calibration in the large</source>
        <translation>Calibration in the large</translation>
    </message>
    <message id="txt_cohort_intercept">
        <source>Recalibration intercept (read with the slope)</source>
        <translation>Recalibration intercept (read with the slope)</translation>
    </message>
    <message id="txt_cohort_slope">
        <source>Calibration slope</source>
        <translation>Calibration slope</translation>
    </message>
    <message id="txt_cohort_why_one_outcome">
        <source>not defined: the reports are all involved or all not involved</source>
        <translation>not defined: the reports are all involved or all not involved</translation>
    </message>
    <message id="txt_cohort_why_few">
        <source>no interval: it needs two involved and two not involved reports at least</source>
        <translation>no interval: it needs two involved and two not involved reports at least</translation>
    </message>
    <message id="txt_cohort_why_constant">
        <source>not defined: every estimate is the same, so the fit is singular</source>
        <translation>not defined: every estimate is the same, so the fit is singular</translation>
    </message>
    <message id="txt_cohort_why_separated">
        <source>not defined: the estimate separates the involved reports from the others completely, so the fit has no finite solution</source>
        <translation>not defined: the estimate separates the involved reports from the others completely, so the fit has no finite solution</translation>
    </message>
    <message id="txt_cohort_why_not_converged">
        <source>not defined: the fit did not converge</source>
        <translation>not defined: the fit did not converge</translation>
    </message>
    <message id="txt_cohort_bins">
        <source>Calibration by band of the estimate</source>
        <translation>Calibration by band of the estimate</translation>
    </message>
    <message id="txt_cohort_bin_band">
        <source>Estimate</source>
        <translation>Estimate</translation>
    </message>
    <message id="txt_cohort_bin_reports">
        <source>Reports</source>
        <translation>Reports</translation>
    </message>
    <message id="txt_cohort_bin_involved">
        <source>Involved</source>
        <translation>Involved</translation>
    </message>
    <message id="txt_cohort_bin_mean">
        <source>Mean estimate</source>
        <translation>Mean estimate</translation>
    </message>
    <message id="txt_cohort_bin_observed">
        <source>Observed (95% CI)</source>
        <translation>Observed (95% CI)</translation>
    </message>
    <message id="txt_cohort_threshold">
        <source>The 8% rule: an estimate under 8% sends the patient to surgery</source>
        <translation>The 8% rule: an estimate under 8% sends the patient to surgery</translation>
    </message>
    <message id="txt_cohort_below">
        <source>Estimate under 8%: %1 reports, %2 involved</source>
        <translation>Estimate under 8%: %1 reports, %2 involved</translation>
    </message>
    <message id="txt_cohort_below_one">
        <source>Estimate under 8%: %1 report, %2 involved</source>
        <translation>Estimate under 8%: %1 report, %2 involved</translation>
    </message>
    <message id="txt_cohort_unforeseen">
        <source>Unforeseen involvement</source>
        <translation>Unforeseen involvement</translation>
    </message>
    <message id="txt_cohort_sensitivity">
        <source>Sensitivity (involved at 8% or more)</source>
        <translation>Sensitivity (involved at 8% or more)</translation>
    </message>
    <message id="txt_cohort_specificity">
        <source>Specificity (not involved under 8%)</source>
        <translation>Specificity (not involved under 8%)</translation>
    </message>
    <message id="txt_cohort_why_spline">
        <source>the spline&apos;s fit has no finite maximum (along part of the range every report is involved, or none)</source>
        <translation>the spline&apos;s fit has no finite maximum (along part of the range every report is involved, or none)</translation>
    </message>
    <message id="txt_cohort_row_ici">
        <source>Flexible calibration: ICI</source>
        <translation>Flexible calibration: ICI</translation>
    </message>
    <message id="txt_cohort_row_clamped_low">
        <source>Estimates clamped to 1%</source>
        <translation>Estimates clamped to 1%</translation>
    </message>
    <message id="txt_cohort_row_clamped_high">
        <source>Estimates clamped to 99%</source>
        <translation>Estimates clamped to 99%</translation>
    </message>
    <message id="txt_cohort_row_avoided">
        <source>Stagings avoided per 100 at 8% (decision curve)</source>
        <translation>Stagings avoided per 100 at 8% (decision curve)</translation>
    </message>
    <message id="txt_cohort_decision_8_harm">
        <source>At 8%, using the estimate does worse than staging everyone: its net benefit is %2 against %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</source>
        <translation>At 8%, using the estimate does worse than staging everyone: its net benefit is %2 against %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</translation>
    </message>
    <message id="txt_cohort_after_imaging">
        <source>Estimate after imaging (CT and PET-CT, before TBNA)</source>
        <translation>Estimate after imaging (CT and PET-CT, before TBNA)</translation>
    </message>
    <message id="txt_cohort_oe">
        <source>Observed / expected (O/E)</source>
        <translation>Observed / expected (O/E)</translation>
    </message>
    <message id="txt_cohort_why_no_variance">
        <source>no interval: DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), so an interval would claim a certainty the cohort does not give</source>
        <translation>no interval: DeLong&apos;s variance is 0 (a C of 0 or 1, or one estimate for all), so an interval would claim a certainty the cohort does not give</translation>
    </message>
    <message id="txt_cohort_why_no_events">
        <source>not defined: no reports involved</source>
        <translation>not defined: no reports involved</translation>
    </message>
    <message id="txt_cohort_clamped">
        <source>Reports with the estimate clamped to exactly 1%: %1; to exactly 99%: %2</source>
        <translation>Reports with the estimate clamped to exactly 1%: %1; to exactly 99%: %2</translation>
    </message>
    <message id="txt_cohort_bands_caveat">
        <source>Each band&apos;s interval is a 95% interval for that band alone, not adjusted for the eleven bands: about one band in twenty misses the diagonal by chance, so a single band&apos;s miss is weak evidence.</source>
        <translation>Each band&apos;s interval is a 95% interval for that band alone, not adjusted for the eleven bands: about one band in twenty misses the diagonal by chance, so a single band&apos;s miss is weak evidence.</translation>
    </message>
    <message id="txt_cohort_decision">
        <source>Decision curve (net benefit of further staging at an estimate of t or more)</source>
        <translation>Decision curve (net benefit of further staging at an estimate of t or more)</translation>
    </message>
    <message id="txt_cohort_decision_8">
        <source>At 8%, using the estimate avoids %1 stagings per 100 patients at no cost in missed N2 (net benefit %2, staging everyone %3).</source>
        <translation>At 8%, using the estimate avoids %1 stagings per 100 patients at no cost in missed N2 (net benefit %2, staging everyone %3).</translation>
    </message>
    <message id="txt_cohort_flexible">
        <source>Flexible calibration (restricted cubic spline)</source>
        <translation>Flexible calibration (restricted cubic spline)</translation>
    </message>
    <message id="txt_cohort_flexible_figures">
        <source>ICI %1, E50 %2, E90 %3, Emax %4; knots (logit) %5</source>
        <translation>ICI %1, E50 %2, E90 %3, Emax %4; knots (logit) %5</translation>
    </message>
    <message id="txt_cohort_flexible_linear">
        <source>fewer than three distinct knots: the linear calibration fit is the curve</source>
        <translation>fewer than three distinct knots: the linear calibration fit is the curve</translation>
    </message>
    <message id="txt_cohort_excluded_reasons">
        <source>Excluded with a positive needle cytology (TBNA or EBUS): %1; with a positive mediastinoscopy or VATS: %2; other: %3</source>
        <translation>Excluded with a positive needle cytology (TBNA or EBUS): %1; with a positive mediastinoscopy or VATS: %2; other: %3</translation>
    </message>
    <message id="txt_cohort_selection">
        <source>The figures describe operated patients only: prevalence and C are biased (usually prevalence down, sensitivity up), and the excluded counts above show how many involved patients never reached surgery.</source>
        <translation>The figures describe operated patients only: prevalence and C are biased (usually prevalence down, sensitivity up), and the excluded counts above show how many involved patients never reached surgery.</translation>
    </message>
    <message id="txt_cohort_comparisons">
        <source>Paired comparison of discrimination (DeLong)</source>
        <translation>Paired comparison of discrimination (DeLong)</translation>
    </message>
    <message id="txt_cohort_comparison_line">
        <source>%1 vs %2: C difference %3 (%4), z %5, p %6</source>
        <translation>%1 vs %2: C difference %3 (%4), z %5, p %6</translation>
    </message>
    <message id="txt_cohort_comparison_undefined">
        <source>%1 vs %2: C difference %3; no test: %4</source>
        <translation>%1 vs %2: C difference %3; no test: %4</translation>
    </message>
    <message id="txt_cohort_comparison_same">
        <source>the two estimates place every report alike (variance 0)</source>
        <translation>the two estimates place every report alike (variance 0)</translation>
    </message>
    <message id="txt_cohort_sample_size">
        <source>Is the cohort large enough? (Riley et al. 2021, final estimate)</source>
        <translation>Is the cohort large enough? (Riley et al. 2021, final estimate)</translation>
    </message>
    <message id="txt_cohort_sample_line">
        <source>%1: %2 patients needed</source>
        <translation>%1: %2 patients needed</translation>
    </message>
    <message id="txt_cohort_sample_oe">
        <source>O/E within SE(ln O/E) %1</source>
        <translation>O/E within SE(ln O/E) %1</translation>
    </message>
    <message id="txt_cohort_sample_slope">
        <source>calibration slope within SE %1</source>
        <translation>calibration slope within SE %1</translation>
    </message>
    <message id="txt_cohort_sample_c">
        <source>C within SE %1</source>
        <translation>C within SE %1</translation>
    </message>
    <message id="txt_cohort_sample_too_small">
        <source>The cohort (%1 patients) is too small for: %2</source>
        <translation>The cohort (%1 patients) is too small for: %2</translation>
    </message>
    <message id="txt_cohort_sample_enough">
        <source>The cohort (%1 patients) is large enough for each of these.</source>
        <translation>The cohort (%1 patients) is large enough for each of these.</translation>
    </message>
    <message id="txt_cohort_decision_8_below_none">
        <source>At 8%, using the estimate does better than staging everyone, the equivalent of %1 fewer stagings per 100 patients, but worse than staging no one: its net benefit is %2, below 0 (staging everyone %3).</source>
        <translation>At 8%, using the estimate does better than staging everyone, the equivalent of %1 fewer stagings per 100 patients, but worse than staging no one: its net benefit is %2, below 0 (staging everyone %3).</translation>
    </message>
    <message id="txt_cohort_decision_8_worst">
        <source>At 8%, using the estimate does worse than staging everyone and worse than staging no one: its net benefit is %2, below 0 and below staging everyone&apos;s %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</source>
        <translation>At 8%, using the estimate does worse than staging everyone and worse than staging no one: its net benefit is %2, below 0 and below staging everyone&apos;s %3, the equivalent of %1 stagings per 100 patients (negative: more missed N2 than stagings saved).</translation>
    </message>
    <message id="txt_cohort_why_no_pathologic_n">
        <source>not defined: no report has a pathologic N</source>
        <translation>not defined: no report has a pathologic N</translation>
    </message>
    <message id="txt_cohort_comparison_none">
        <source>%1 vs %2: %3</source>
        <translation>%1 vs %2: %3</translation>
    </message>
    <message id="txt_cohort_sample_why_c">
        <source>not defined: with a C of %1 the formula&apos;s standard error is 0 at any size</source>
        <translation>not defined: with a C of %1 the formula&apos;s standard error is 0 at any size</translation>
    </message>
    <message id="txt_cohort_sample_enough_for">
        <source>The cohort (%1 patients) is large enough for: %2</source>
        <translation>The cohort (%1 patients) is large enough for: %2</translation>
    </message>
    <message id="txt_cohort_sample_none">
        <source>Whether the cohort is large enough cannot be judged: none of these figures is defined on it.</source>
        <translation>Whether the cohort is large enough cannot be judged: none of these figures is defined on it.</translation>
    </message>
    <message id="txt_cohort_sample_not_judged">
        <source>Not judged, the figure not being defined: %1</source>
        <translation>Not judged, the figure not being defined: %1</translation>
    </message>
    <message id="txt_cohort_tab_decision">
        <source>Decision curve</source>
        <translation>Decision curve</translation>
    </message>
    <message id="txt_cohort_tab_flexible">
        <source>Flexible calibration</source>
        <translation>Flexible calibration</translation>
    </message>
    <message id="txt_cohort_tab_caveats">
        <source>Caveats</source>
        <translation>Caveats</translation>
    </message>
    <message id="txt_cohort_col_threshold">
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message id="txt_cohort_col_net_benefit">
        <source>Net benefit</source>
        <translation>Net benefit</translation>
    </message>
    <message id="txt_cohort_col_net_benefit_all">
        <source>Net benefit, staging everyone</source>
        <translation>Net benefit, staging everyone</translation>
    </message>
    <message id="txt_cohort_col_avoided">
        <source>Stagings avoided per 100</source>
        <translation>Stagings avoided per 100</translation>
    </message>
    <message id="txt_cohort_col_observed_fit">
        <source>Observed (fitted)</source>
        <translation>Observed (fitted)</translation>
    </message>
    <message id="txt_cohort_chart_stage_all">
        <source>Stage everyone</source>
        <translation>Stage everyone</translation>
    </message>
    <message id="txt_cohort_chart_stage_none">
        <source>Stage no one</source>
        <translation>Stage no one</translation>
    </message>
    <message id="txt_cohort_chart_net_benefit">
        <source>Net benefit</source>
        <translation>Net benefit</translation>
    </message>
    <message id="txt_cohort_chart_threshold_t">
        <source>Threshold t (%)</source>
        <translation>Threshold t (%)</translation>
    </message>
    <message id="txt_cohort_chart_flexible">
        <source>Flexible curve, 95% CI</source>
        <translation>Flexible curve, 95% CI</translation>
    </message>
    <message id="txt_cohort_chart_inset">
        <source>0-20%, where the decision is made</source>
        <translation>0-20%, where the decision is made</translation>
    </message>
    <message id="txt_cohort_no_curve">
        <source>no curve: %1</source>
        <translation>no curve: %1</translation>
    </message>
    <message id="txt_cohort_undefined">
        <source>not defined</source>
        <translation>not defined</translation>
    </message>
    <message id="txt_cohort_chart_predicted">
        <source>Mean estimate (%)</source>
        <translation>Mean estimate (%)</translation>
    </message>
    <message id="txt_cohort_chart_observed">
        <source>Observed involvement (%)</source>
        <translation>Observed involvement (%)</translation>
    </message>
    <message id="txt_cohort_chart_reports">
        <source>Reports</source>
        <translation>Reports</translation>
    </message>
    <message id="txt_cohort_chart_diagonal">
        <source>Perfect calibration</source>
        <translation>Perfect calibration</translation>
    </message>
    <message id="txt_cohort_chart_threshold">
        <source>8% threshold</source>
        <translation>8% threshold</translation>
    </message>
    <message id="txt_cohort_chart_counts">
        <source>n = %1, involved %2</source>
        <translation>n = %1, involved %2</translation>
    </message>
    <message id="cap.main.nnn7">
        <source>Cohort analysis...</source>
        <extracomment>The report list&apos;s menu: how the estimate did on the reports whose pathologic N is known.</extracomment>
        <translation>Cohort analysis...</translation>
    </message>
    <message id="txt_cohort_window_title">
        <source>Cohort analysis</source>
        <translation>Cohort analysis</translation>
    </message>
    <message id="txt_cohort_tab_summary">
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
    <message id="txt_cohort_tab_plot">
        <source>Calibration plot</source>
        <translation>Calibration plot</translation>
    </message>
    <message id="txt_cohort_tab_duplicates">
        <source>Duplicate IDs</source>
        <translation>Duplicate IDs</translation>
    </message>
    <message id="txt_cohort_col_figure">
        <source>Figure</source>
        <translation>Figure</translation>
    </message>
    <message id="txt_cohort_col_estimate">
        <source>Estimate</source>
        <translation>Estimate</translation>
    </message>
    <message id="txt_cohort_col_account">
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message id="txt_cohort_col_with_outcome">
        <source>With a pathologic N</source>
        <translation>With a pathologic N</translation>
    </message>
    <message id="txt_cohort_col_id">
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message id="txt_cohort_row_n">
        <source>Reports with a pathologic N</source>
        <translation>Reports with a pathologic N</translation>
    </message>
    <message id="txt_cohort_row_events">
        <source>Involved (N2-N3)</source>
        <translation>Involved (N2-N3)</translation>
    </message>
    <message id="txt_cohort_row_c_interval">
        <source>C statistic, 95% CI</source>
        <translation>C statistic, 95% CI</translation>
    </message>
    <message id="txt_cohort_row_below">
        <source>Estimate under 8%</source>
        <translation>Estimate under 8%</translation>
    </message>
    <message id="txt_cohort_row_below_events">
        <source>Estimate under 8%, involved</source>
        <translation>Estimate under 8%, involved</translation>
    </message>
    <message id="txt_cohort_copy_plot">
        <source>Copy plot</source>
        <translation>Copy plot</translation>
    </message>
    <message id="txt_cohort_save_plot">
        <source>Save plot as PNG...</source>
        <translation>Save plot as PNG...</translation>
    </message>
    <message id="txt_cohort_save_tables">
        <source>Save tables as CSV...</source>
        <translation>Save tables as CSV...</translation>
    </message>
    <message id="txt_cohort_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="txt_cohort_duplicates_hint">
        <source>Double-click an ID, or press Enter on it, to select its first report in the list.</source>
        <translation>Double-click an ID, or press Enter on it, to select its first report in the list.</translation>
    </message>
    <message id="txt_cohort_plot_description">
        <source>Observed involvement against the mean estimate in each band, with the 95% interval, the diagonal of perfect calibration, the 8% line and the histogram of the estimates; final estimate on the left, pre-test on the right.</source>
        <translation>Observed involvement against the mean estimate in each band, with the 95% interval, the diagonal of perfect calibration, the 8% line and the histogram of the estimates; final estimate on the left, pre-test on the right.</translation>
    </message>
    <message id="txt_cohort_col_band">
        <source>Band</source>
        <translation>Band</translation>
    </message>
    <message id="txt_import_cell">
        <source>line %1, column %2, value &apos;%3&apos;: %4</source>
        <translation>line %1, column %2, value &apos;%3&apos;: %4</translation>
    </message>
    <message id="txt_import_empty_id">
        <source>the ID is empty; every report needs one</source>
        <translation>the ID is empty; every report needs one</translation>
    </message>
    <message id="txt_import_bad_code">
        <source>not a code of this column; accepted: %1 (the code or its label, in any case)</source>
        <translation>not a code of this column; accepted: %1 (the code or its label, in any case)</translation>
    </message>
    <message id="txt_import_bad_tnm">
        <source>not an item of the list nor a category of the stage table; accepted: %1, with or without the letter of its part (pN2, T2a, M0), or another category of the table without it (1mi, 1c1), in any case</source>
        <translation>not an item of the list nor a category of the stage table; accepted: %1, with or without the letter of its part (pN2, T2a, M0), or another category of the table without it (1mi, 1c1), in any case</translation>
    </message>
    <message id="txt_import_bad_date">
        <source>not a date; accepted: YYYY-MM-DD or dd/mm/yyyy</source>
        <translation>not a date; accepted: YYYY-MM-DD or dd/mm/yyyy</translation>
    </message>
    <message id="txt_import_text_bracket">
        <source>a report cannot hold &apos;&lt;&apos; or &apos;&gt;&apos; in its text; accepted: text without them</source>
        <translation>a report cannot hold &apos;&lt;&apos; or &apos;&gt;&apos; in its text; accepted: text without them</translation>
    </message>
    <message id="txt_import_text_cp1252">
        <source>holds a Windows (cp1252) character, &apos;%1&apos; (byte 0x%2), which a report cannot hold: the sheet was saved as plain CSV; save it as &quot;CSV UTF-8&quot; and the import names the character as it is; accepted: the letters and signs of Latin-1 (Western European)</source>
        <translation>holds a Windows (cp1252) character, &apos;%1&apos; (byte 0x%2), which a report cannot hold: the sheet was saved as plain CSV; save it as &quot;CSV UTF-8&quot; and the import names the character as it is; accepted: the letters and signs of Latin-1 (Western European)</translation>
    </message>
    <message id="txt_import_text_control">
        <source>holds a control character (code %1), which a report cannot hold; accepted: text without control characters</source>
        <translation>holds a control character (code %1), which a report cannot hold; accepted: text without control characters</translation>
    </message>
    <message id="txt_import_text_latin1">
        <source>holds &apos;%1&apos;, a character a report cannot hold; accepted: the letters and signs of Latin-1 (Western European)</source>
        <translation>holds &apos;%1&apos;, a character a report cannot hold; accepted: the letters and signs of Latin-1 (Western European)</translation>
    </message>
    <message id="txt_import_text_long">
        <source>is %1 characters long; accepted: fewer than 500</source>
        <translation>is %1 characters long; accepted: fewer than 500</translation>
    </message>
    <message id="txt_import_short_row">
        <source>line %1 has %2 fields, the header %3: a row cut short, or a line break inside an unquoted value?</source>
        <translation>line %1 has %2 fields, the header %3: a row cut short, or a line break inside an unquoted value?</translation>
    </message>
    <message id="txt_import_long_row">
        <source>line %1 has %2 fields, more than the %3 of the header: a delimiter inside an unquoted value?</source>
        <translation>line %1 has %2 fields, more than the %3 of the header: a delimiter inside an unquoted value?</translation>
    </message>
    <message id="txt_import_empty">
        <source>%1 is empty: there are no cases to import.</source>
        <translation>%1 is empty: there are no cases to import.</translation>
    </message>
    <message id="txt_import_not_text">
        <source>%1 is not a text file (byte %2 is a NUL): save the sheet as CSV and import that.</source>
        <translation>%1 is not a text file (byte %2 is a NUL): save the sheet as CSV and import that.</translation>
    </message>
    <message id="txt_import_utf16">
        <source>%1 is UTF-16 text: save the sheet as CSV (UTF-8) and import that.</source>
        <translation>%1 is UTF-16 text: save the sheet as CSV (UTF-8) and import that.</translation>
    </message>
    <message id="txt_import_record_too_long">
        <source>%1: the row that starts on line %2 is longer than 1 MiB: a quote that is never closed?</source>
        <translation>%1: the row that starts on line %2 is longer than 1 MiB: a quote that is never closed?</translation>
    </message>
    <message id="txt_import_unclosed_quote">
        <source>%1: the quoted field that starts on line %2 is not closed by the end of the file.</source>
        <translation>%1: the quoted field that starts on line %2 is not closed by the end of the file.</translation>
    </message>
    <message id="txt_import_unreadable">
        <source>%1 cannot be read: %2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message id="txt_import_column_twice">
        <source>%1 names the column %2 twice: which one holds the values?</source>
        <translation>%1 names the column %2 twice: which one holds the values?</translation>
    </message>
    <message id="txt_import_no_known_column">
        <source>%1 has no column of the data dictionary in its first line (&apos;%2&apos;): the first line must name the columns (%3).</source>
        <translation>%1 has no column of the data dictionary in its first line (&apos;%2&apos;): the first line must name the columns (%3).</translation>
    </message>
    <message id="txt_import_no_id_column">
        <source>%1 has no id column: every report needs its ID.</source>
        <translation>%1 has no id column: every report needs its ID.</translation>
    </message>
    <message id="txt_import_unknown_columns">
        <source>Columns not in the data dictionary, left out: %1.</source>
        <translation>Columns not in the data dictionary, left out: %1.</translation>
    </message>
    <message id="txt_import_missing_columns">
        <source>Columns missing, left empty as in a report without them: %1.</source>
        <translation>Columns missing, left empty as in a report without them: %1.</translation>
    </message>
    <message id="txt_import_lowered_ids">
        <source>%1 IDs hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 IDs hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_lowered_ids_one">
        <source>%1 ID holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</source>
        <translation>%1 ID holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_lowered_users">
        <source>%1 accounts hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 accounts hold capital letters; reports keep them in lower case (the first: &apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_lowered_users_one">
        <source>%1 account holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</source>
        <translation>%1 account holds capital letters; reports keep it in lower case (&apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_duplicates">
        <source>%1 rows repeat an ID given before, in the file or in the list; each counts as a report of its own (the first: &apos;%2&apos;, line %3).</source>
        <translation>%1 rows repeat an ID given before, in the file or in the list; each counts as a report of its own (the first: &apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_duplicates_one">
        <source>%1 row repeats an ID given before, in the file or in the list; it counts as a report of its own (&apos;%2&apos;, line %3).</source>
        <translation>%1 row repeats an ID given before, in the file or in the list; it counts as a report of its own (&apos;%2&apos;, line %3).</translation>
    </message>
    <message id="txt_import_duplicates_capped">
        <source>Duplicate IDs were looked for among the first %1 IDs only.</source>
        <translation>Duplicate IDs were looked for among the first %1 IDs only.</translation>
    </message>
    <message id="cap.main.nnn8">
        <source>Export current DB for statistics software (tidy CSV)...</source>
        <extracomment>The report list&apos;s menu: the export that R, pandas, Stata and SPSS read without options.</extracomment>
        <translation>Export current DB for statistics software (tidy CSV)...</translation>
    </message>
    <message id="cap.main.nnn9">
        <source>Import cases from a spreadsheet (CSV)...</source>
        <extracomment>The report list&apos;s menu: appends the cases of a spreadsheet or a REDCap export to the list.</extracomment>
        <translation>Import cases from a spreadsheet (CSV)...</translation>
    </message>
    <message id="txt_import_ask_valid">
        <source>%1 of the %2 rows of %3 have errors:</source>
        <translation>%1 of the %2 rows of %3 have errors:</translation>
    </message>
    <message id="txt_import_ask_valid_one">
        <source>%1 of the %2 rows of %3 has errors:</source>
        <translation>%1 of the %2 rows of %3 has errors:</translation>
    </message>
    <message id="txt_import_ask_valid_question">
        <source>Import the %1 valid rows? The others go to %2, with the reason of each.</source>
        <translation>Import the %1 valid rows? The others go to %2, with the reason of each.</translation>
    </message>
    <message id="txt_import_ask_valid_question_one">
        <source>Import %1 valid row? The rows with errors go to %2, with the reason of each.</source>
        <translation>Import %1 valid row? The rows with errors go to %2, with the reason of each.</translation>
    </message>
    <message id="txt_import_nothing_valid">
        <source>Nothing imported: every row of %1 has errors:</source>
        <translation>Nothing imported: every row of %1 has errors:</translation>
    </message>
    <message id="txt_import_no_rows">
        <source>%1 holds no rows under its header: nothing imported.</source>
        <translation>%1 holds no rows under its header: nothing imported.</translation>
    </message>
    <message id="txt_import_more_problems">
        <source>... and %1 more.</source>
        <translation>... and %1 more.</translation>
    </message>
    <message id="txt_import_appended">
        <source>%1 reports appended to the list.</source>
        <translation>%1 reports appended to the list.</translation>
    </message>
    <message id="txt_import_appended_one">
        <source>%1 report appended to the list.</source>
        <translation>%1 report appended to the list.</translation>
    </message>
    <message id="txt_import_rejects_written">
        <source>The rows with errors are in %1, with the reason of each.</source>
        <translation>The rows with errors are in %1, with the reason of each.</translation>
    </message>
    <message id="txt_import_rejects_failed">
        <source>The rows with errors could not be written to %1: %2</source>
        <translation>The rows with errors could not be written to %1: %2</translation>
    </message>
    <message id="txt_busy_importing">
        <source>Importing %1...</source>
        <translation>Importing %1...</translation>
    </message>
</context>
</TS>
