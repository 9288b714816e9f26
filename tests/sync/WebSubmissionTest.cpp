/*
 * Checks, in memory and over the loopback interface, how four user values become a web address and
 * how a host is probed by opening a TCP connection. The address tests compare exact strings first,
 * then parse the result with Qt's URL classes, so the escaping is judged both by its bytes and by
 * what a receiver reads back. The probe tests set up their own listeners on ports the system
 * picks, and the connection-check tests put such a listener behind three host arguments. Listeners
 * are local to their test, so no test depends on another having run.
 */
#include "sync/WebSubmission.h"
#include "sync/ConnectionCheck.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace orbika;

namespace {

const QString kSite = QStringLiteral("http://127.0.0.1/orbika/");
const QString kPage = QStringLiteral("sendtocura.htm");

} // namespace

TEST(WebSubmission, BuildsTheAddressFromTheFourValues)
{
    // Account, id and code are lowered before they are escaped, so "XyZ+=%" gives "xyz%2B%3D%25"
    // with its hex digits still in upper case. The outer spaces of the id are kept as %20, not
    // trimmed.
    EXPECT_EQ(submissionUrl(kSite, kPage, "User7", " Ab&c#1 ", "(inserire email qui)", "XyZ+=%"),
              "http://127.0.0.1/orbika/sendtocura.htm?n=user7&i=%20ab%26c%231%20&e=(inserire%20email%20qui)"
              "&m=xyz%2B%3D%25");
}

TEST(WebSubmission, LowersOnlyAsciiLettersAndNeverTheEmail)
{
    // "À" and "Ç" keep their case; the email keeps its capitals.
    EXPECT_EQ(
        submissionUrl(kSite, kPage, QString::fromUtf8("ÀB"), QString::fromUtf8("ÇD9"), "Mario.Rossi@Example.IT", "QRS"),
        kSite + kPage + "?n=%C3%80b&i=%C3%87d9&e=Mario.Rossi@Example.IT&m=qrs");
    // '@' and '[' are the neighbours of 'A' and 'Z', '`' and '{' those of 'a' and 'z', so a range
    // that is off by one shows here.
    EXPECT_EQ(lowerAsciiLetters(QString::fromUtf8("AZaz@[`{ÀÉ")), QString::fromUtf8("azaz@[`{ÀÉ"));
}

TEST(WebSubmission, EncodesWhatAQueryValueMayNotCarry)
{
    struct Case
    {
        const char *utf8;
        const char *encoded;
    };
    const Case cases[] = {
        // Characters a query allows as they are, '@' and parentheses among them.
        {"AZaz09-._~", "AZaz09-._~"},
        {"!$'()*,;:@/?", "!$'()*,;:@/?"},
        // Sub-delimiters that would split or re-key the query.
        {"&=+", "%26%3D%2B"},
        // Not allowed in a query at all.
        {" #%", "%20%23%25"},
        {"\"<>[]\\^`{|}", "%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D"},
        // Control characters, DEL.
        {"\x01\t\n\r\x1f\x7f", "%01%09%0A%0D%1F%7F"},
        // Every byte of the UTF-8 form, upper-case hex.
        {"è", "%C3%A8"},
        {"€", "%E2%82%AC"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        // An already encoded value is encoded again, never passed through.
        {"%41", "%2541"},
    };
    // The four-byte literal becomes a surrogate pair in the QString; encoding each half on its own
    // could not give %F0%9F%98%80.
    for (const Case &c : cases)
        EXPECT_EQ(encodeQueryValue(QString::fromUtf8(c.utf8)), QByteArray(c.encoded)) << c.utf8;

    // Built apart from the table because fromUtf8 on a plain C string stops at the first NUL.
    QString nul(1, QChar(0));
    EXPECT_EQ(encodeQueryValue(nul), "%00");
    // The "y" after the NUL must survive; a detour through a C string would cut the value at "x".
    EXPECT_EQ(submissionUrl(kSite, kPage, "a", QStringLiteral("x") + nul + "y", "e", "m"),
              kSite + kPage + "?n=a&i=x%00y&e=e&m=m");
}

TEST(WebSubmission, AddressParsesBackIntoTheFourValues)
{
    struct Case
    {
        QString account, id, email, code;
    };
    // The id "a=b&n=evil" would add a fifth pair if its '&' went out unescaped. The code "%41%2B"
    // must come back as the text "%41%2b", not as "A+".
    const Case cases[] = {
        {"User7", " Ab&c#1 ", "(inserire email qui)", "XyZ+=%"},
        {QString::fromUtf8("Fabrizio È"), "a=b&n=evil", "x+y@mail.it", "%41%2B"},
        {"", "\tID\x01", QString::fromUtf8("ü@è.it"), "?#/"},
    };
    for (const Case &c : cases) {
        // StrictMode makes QUrl reject illegal characters, where the default tolerant mode would
        // repair them and hide the mistake.
        const QUrl url(submissionUrl(kSite, kPage, c.account, c.id, c.email, c.code), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.path(), "/orbika/sendtocura.htm");
        const QUrlQuery query(url);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // An assertion, not an expectation, because the indexes below would run past the end of a
        // shorter list.
        ASSERT_EQ(items.size(), 4) << url.toString().toStdString();
        EXPECT_EQ(items[0], qMakePair(QStringLiteral("n"), lowerAsciiLetters(c.account)));
        EXPECT_EQ(items[1], qMakePair(QStringLiteral("i"), lowerAsciiLetters(c.id)));
        EXPECT_EQ(items[2], qMakePair(QStringLiteral("e"), c.email));
        EXPECT_EQ(items[3], qMakePair(QStringLiteral("m"), lowerAsciiLetters(c.code)));
    }
}

// The rule goes by the numeric code, not by Unicode white space: 0x1F counts as blank, while
// U+00A0 and U+3000 do not.
TEST(WebSubmission, IdIsBlankWhenOnlyCodesUpTo32Remain)
{
    struct Case
    {
        QString id;
        bool blank;
    };
    const Case cases[] = {
        {"", true},
        {" ", true},
        {"\t\r\n \x1f", true},
        {QString(3, QChar(0)), true},
        {" a ", false},
        {"\x7f", false}, // DEL is above 32
        {QString(QChar(0x00A0)), false}, // no-break space is no blank here
        {QString(QChar(0x3000)), false},
        {" \t0\n", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idIsBlank(c.id), c.blank) << c.id.toStdString();
}

namespace {

// A port nothing listens on: bound once to learn a free number, then released.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // Read before close(), since a server that no longer listens reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

TEST(ProbeHost, ListeningPortIsReachedAndLeftWithoutAByte)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The kernel completes the connection in the listen queue, so the probe can succeed on this
    // same thread before the server has picked anything up.
    EXPECT_TRUE(probeHost("127.0.0.1", server.serverPort()));

    ASSERT_TRUE(server.waitForNewConnection(2000));
    // The socket is also a child of the server. Declared after it, the pointer is destroyed first,
    // and the socket leaves its parent before the server goes.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    ASSERT_TRUE(peer);
    // The probe has already closed its end: the peer sees end of stream and no data.
    if (peer->state() == QAbstractSocket::ConnectedState)
        peer->waitForDisconnected(2000);
    EXPECT_EQ(peer->state(), QAbstractSocket::UnconnectedState);
    // Data received before the disconnect would still be readable here, so an empty array shows
    // that nothing was sent.
    EXPECT_EQ(peer->readAll(), QByteArray());
}

TEST(ProbeHost, RefusedOrImpossibleTargetsAreFalse)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // Kept as int so that the sum below is not cut: port 40000 becomes 105536, whose low 16 bits
    // are 40000 again.
    const int open = server.serverPort();

    struct Case
    {
        QString host;
        int port;
    };
    const Case cases[] = {
        {"", open},
        {"127.0.0.1", closedPort()},
        // Would wrap onto the listening port if the number were cut to 16 bits.
        {"127.0.0.1", open + 65536},
        {"127.0.0.1", 0},
        {"127.0.0.1", -1},
    };
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(probeHost(c.host, c.port)) << c.host.toStdString() << ':' << c.port;
        EXPECT_LT(timer.elapsed(), 1000) << c.host.toStdString() << ':' << c.port;
    }
}

TEST(ProbeHost, SilentPeerFailsAfterTheTimeOut)
{
    // A listener that never accepts, with its queue filled, leaves further connection attempts unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    // The bind used port 0, so the real number is known only now. It is written back into address,
    // which the fillers connect to.
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const int port = ntohs(address.sin_port);

    // Fill the queue until a further attempt goes unanswered.
    const auto unanswered = [port] {
        // This check may itself take up a place in the queue when it connects, which only helps to
        // fill it.
        QTcpSocket check;
        check.connectToHost(QHostAddress::LocalHost, quint16(port));
        return !check.waitForConnected(200);
    };
    std::vector<int> fillers;
    bool stalled = false;
    for (int i = 0; i < 16 && !stalled; ++i) {
        // Non-blocking, because a blocking connect would hang here once the queue is full.
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        fillers.push_back(filler);
        ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address);
        stalled = unanswered();
    }
    if (stalled) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(probeHost("127.0.0.1", port, 300));
        // The lower bound shows that the probe waited instead of being refused at once, the upper
        // one that the 300 ms limit ended the wait.
        EXPECT_GE(timer.elapsed(), 250);
        EXPECT_LT(timer.elapsed(), 2000);
    }
    for (int filler : fillers)
        ::close(filler);
    ::close(listener);
    // Comes after the descriptors are closed, because GTEST_SKIP returns from the test.
    if (!stalled)
        GTEST_SKIP() << "this kernel answers connections beyond a full queue";
}

TEST(ProbeHost, WorksFromSeveralThreadsAtOnce)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int open = server.serverPort();
    const int closed = closedPort();
    std::atomic<int> reached = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Capturing by reference is sound because every thread is joined before the locals go out
        // of scope. A false result adds 1 to refused, so both counters should reach 8.
        threads.emplace_back([&] {
            reached += probeHost("127.0.0.1", open) ? 1 : 0;
            refused += probeHost("127.0.0.1", closed) ? 0 : 1;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(reached, 8);
    EXPECT_EQ(refused, 8);
}

TEST(ConnectionCheck, ProbesEachHostIntoItsOwnField)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // An empty host fails even on a listening port, so it switches one field off. The next call
    // uses the opposite pattern, which exposes a field that is constant or takes its neighbour's
    // result.
    const ConnectionCheckResult mixed = checkConnection("127.0.0.1", "", "127.0.0.1", server.serverPort());
    EXPECT_TRUE(mixed.publicHost);
    EXPECT_FALSE(mixed.siteHost);
    EXPECT_TRUE(mixed.dbHost);

    const ConnectionCheckResult other = checkConnection("", "127.0.0.1", "", server.serverPort());
    EXPECT_FALSE(other.publicHost);
    EXPECT_TRUE(other.siteHost);
    EXPECT_FALSE(other.dbHost);

    const ConnectionCheckResult none = checkConnection("127.0.0.1", "127.0.0.1", "127.0.0.1", closedPort());
    EXPECT_FALSE(none.publicHost || none.siteHost || none.dbHost);
}

TEST(ConnectionCheck, MessageAndLinesSpellTheVerdicts)
{
    // Each line ends in "\n\r", line feed first, and the last verdict is followed by one too.
    EXPECT_EQ(connectionCheckMessage({true, false, true}),
              "Connection Log (No PROXY)\n\r\n\rGoogle: OK\n\rOrbika Website: ERROR\n\rOrbika DB Server: OK\n\r");
    EXPECT_EQ(connectionCheckMessage({false, true, false}),
              "Connection Log (No PROXY)\n\r\n\rGoogle: ERROR\n\rOrbika Website: OK\n\rOrbika DB Server: ERROR\n\r");
    // The list carries the same verdict texts without the heading or the line ends.
    EXPECT_EQ(connectionCheckLines({false, true, true}),
              QStringList({"Google: ERROR", "Orbika Website: OK", "Orbika DB Server: OK"}));
}
