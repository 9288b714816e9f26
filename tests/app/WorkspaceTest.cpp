#include "app/Workspace.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {

// A session from the splash's "Password" to the sign-out: the provisional name while the password is checked, the
// account's own e-mail only when it has one, and a sign-out that leaves the key and the settings for the next one but
// no account, no role, no unsaved flag and no report code.
TEST(Workspace, SignInAndOutSetTheAccountAndTheRoleAndKeepTheKey)
{
    Workspace workspace;
    workspace.setScramblerKey("k3x9q1m7v0b5t2wz");
    EXPECT_EQ(workspace.account().name, "unknown");
    EXPECT_EQ(workspace.role(), UserRole::Guest);

    workspace.beginSignIn();
    EXPECT_EQ(workspace.account().name, "Utente");
    EXPECT_EQ(workspace.account().email, "(inserire email qui)");
    workspace.signIn({QStringLiteral("Admin1"), UserRole::Admin, QString(), false, {}});
    EXPECT_EQ(workspace.account().name, "Admin1");
    EXPECT_EQ(workspace.account().email, "(inserire email qui)");
    EXPECT_EQ(workspace.role(), UserRole::Admin);
    workspace.signIn({QStringLiteral("User7"), UserRole::User, QStringLiteral("u7@example.org"), false, {}});
    EXPECT_EQ(workspace.account().email, "u7@example.org");
    EXPECT_EQ(workspace.role(), UserRole::User);

    workspace.reportList().setModified(true);
    workspace.reports().setCurrentReportCode(QStringLiteral("a code of User7's report"));
    workspace.signOut();
    EXPECT_EQ(workspace.account().name, "unknown");
    EXPECT_TRUE(workspace.account().email.isEmpty());
    EXPECT_EQ(workspace.role(), UserRole::Guest);
    EXPECT_FALSE(workspace.reportList().isModified());
    EXPECT_TRUE(workspace.reports().currentReportCode().isEmpty()); // never handed to the next account
    EXPECT_EQ(workspace.account().scramblerKey, "k3x9q1m7v0b5t2wz");
}

TEST(Workspace, SettingsGiveTheCalculatorItsAccuracies)
{
    Workspace workspace;
    LocalSettings settings;
    settings.accuracies.ct.sensitivity = 61;
    settings.proxy.host = QStringLiteral("proxy.example.org");
    workspace.setSettings(settings);
    EXPECT_EQ(workspace.calculator().accuracies().ct.sensitivity, 61);
    EXPECT_EQ(workspace.settings(), settings);
}

} // namespace
