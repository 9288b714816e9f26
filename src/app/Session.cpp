#include "Session.h"

namespace orbika {

RoleConfiguration roleConfiguration(UserRole role, const QString &accountName, bool verboseSwitch)
{
    RoleConfiguration c;
    const QString title = QString::fromLatin1(ProgramTitle);
    switch (role) {
    case UserRole::Guest:
        c.clientSize = {756, 571};
        c.title = title;
        return c;
    case UserRole::User:
        c.clientSize = {1194, 667};
        c.title = title + QStringLiteral(" [USER:: ") + accountName + u']';
        c.reportItemsEnabled = c.submitVisible = c.mediastinoscopyVisible = true;
        return c;
    case UserRole::Admin:
        c.clientSize = {1194, 667};
        c.title = title + QStringLiteral(" [ADMIN:: ") + accountName + u']';
        c.reportItemsEnabled = c.submitVisible = c.mediastinoscopyVisible = true;
        c.globalMenuVisible = c.consolidateEnabled = c.checkConnectionVisible = c.testResultVisible = true;
        c.verboseVisible = verboseSwitch;
        return c;
    }
    return c;
}

} // namespace orbika
