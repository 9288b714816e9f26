// Time to answer a sign-in attempt with a full account table (two administrators and forty users) at the real hash
// cost. A wrong password is the slowest case: every account is checked. The hashes are made once, at setup.
//
// Usage: bench-signin [attempts [passes memoryKiB]]   (default 10 attempts at the program's cost, 3 passes over
// 12288 KiB; another cost shows what a different choice would give on the same machine)

#include "app/Accounts.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    using namespace orbika;
    const int attempts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool defaultCost = argc <= 3;
    const unsigned long long passes = defaultCost ? 0 : std::strtoull(argv[2], nullptr, 10);
    const std::size_t memoryBytes = defaultCost ? 0 : std::size_t(std::strtoull(argv[3], nullptr, 10)) * 1024;
    constexpr double TargetMs = 1000.0;

    QElapsedTimer setup;
    setup.start();
    AccountTable table;
    for (int i = 0; i < 42; ++i) {
        const QString name = i == 0 ? QStringLiteral("Admin")
            : i == 1                ? QStringLiteral("Zolvek")
                                    : QStringLiteral("User%1").arg(i - 1);
        const QByteArray password = "bench password of " + name.toUtf8();
        const QByteArray hash = defaultCost ? hashPassword(password) : hashPassword(password, passes, memoryBytes);
        if (hash.isEmpty()) {
            std::fprintf(stderr, "bench-signin: hashing failed\n");
            return 1;
        }
        table.push_back({name, i < 2 ? UserRole::Admin : UserRole::User, {}, false, hash});
    }
    const QByteArray cost = table.front().passwordHash.split('$').value(3);
    std::printf("42 accounts hashed at %s cost (%s) in %lld ms; %u hardware threads\n",
                defaultCost ? "the default" : "a chosen", cost.constData(), static_cast<long long>(setup.elapsed()),
                std::thread::hardware_concurrency());

    std::vector<double> samples;
    for (int i = 0; i < attempts; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int match = findMatchingAccount(table, "not anybody's password");
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (match != -1) {
            std::fprintf(stderr, "bench-signin: a wrong password matched account %d\n", match);
            return 1;
        }
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    std::printf("wrong password, %zu attempts: median %.1f ms, min %.1f ms, max %.1f ms\n", n, median, samples.front(),
                samples.back());
    std::printf("target: at most %.0f ms: %s (median at %.0f %% of the target)\n", TargetMs,
                median <= TargetMs ? "met" : "MISSED", 100.0 * median / TargetMs);
    return 0;
}
