#pragma once

#include "app/Accounts.h"
#include "base/ProgramTitles.h"

#include <QSize>
#include <QString>

namespace orbika {

// How the main window is shaped for one role; every session sets all of it.
struct RoleConfiguration
{
    // The client area: a guest sees the calculator alone (the header row leaves the window at the top, the
    // database at the right); a signed-in account sees the whole window as designed.
    QSize clientSize;
    QString title;
    bool reportItemsEnabled = false; // m2, m6, m7
    bool submitVisible = false; // rep1
    bool mediastinoscopyVisible = false; // panel_med
    bool globalMenuVisible = false; // hhh
    bool consolidateEnabled = false; // hhh2
    bool checkConnectionVisible = false; // Checkconnection1
    bool testResultVisible = false; // test_res_menu
    bool verboseVisible = false; // cb_verboso
};

RoleConfiguration roleConfiguration(UserRole role, const QString &accountName = {}, bool verboseSwitch = false);

} // namespace orbika
