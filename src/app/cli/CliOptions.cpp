#include "app/cli/CliOptions.h"

#include "base/UiTexts.h"

namespace orbika::cliOptions {

CliOption key()
{
    return CliOption::withValue(QStringLiteral("--key"), QStringLiteral("KEY"));
}

CliOption keyFile()
{
    return CliOption::withValue(QStringLiteral("--key-file"), QStringLiteral("FILE"));
}

CliOption config()
{
    return CliOption::withValue(QStringLiteral("--config"), QStringLiteral("FILE"));
}

QList<CliOption> keySources()
{
    QList<CliOption> sources{key(), keyFile(), config()};
    sources[0].orNext = true;
    sources[1].orNext = true;
    return sources;
}

CliOption settings()
{
    return CliOption::withValue(QStringLiteral("--settings"), QStringLiteral("FILE"));
}

CliOption lang()
{
    return CliOption::withValue(QStringLiteral("--lang"), QStringLiteral("en|it"), [](const QString &value) {
        return value == QLatin1String("en") || value == QLatin1String("it")
            ? QString()
            : QStringLiteral("--lang takes en or it, not '%1'").arg(value);
    });
}

CliOption chart()
{
    return CliOption::withValue(QStringLiteral("--chart"), QStringLiteral("FILE.png"), [](const QString &value) {
        return value.isEmpty() ? QStringLiteral("--chart needs a file name") : QString();
    });
}

Language language(const CliArguments &args)
{
    return args.value(QStringLiteral("--lang")) == QLatin1String("it") ? Language::Italian : Language::English;
}

} // namespace orbika::cliOptions
