#include "app/cli/CliOptions.h"

#include <QStringList>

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

namespace {

// The values of --lang as its help lists them: the default first, then the table's order.
QStringList langValues()
{
    QStringList values{languageRow(CliDefaultLanguage).cliValue};
    for (const Language language : allLanguages()) {
        if (language != CliDefaultLanguage)
            values.append(languageRow(language).cliValue);
    }
    return values;
}

} // namespace

CliOption lang()
{
    const QStringList values = langValues();
    QString choices = values.first();
    for (qsizetype i = 1; i < values.size(); ++i)
        choices += (i + 1 == values.size() ? QStringLiteral(" or ") : QStringLiteral(", ")) + values[i];
    return CliOption::withValue(
        QStringLiteral("--lang"), values.join(QLatin1Char('|')), [choices](const QString &value) {
            return languageOfCliValue(value) ? QString()
                                             : QStringLiteral("--lang takes %1, not '%2'").arg(choices, value);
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
    return languageOfCliValue(args.value(QStringLiteral("--lang"))).value_or(CliDefaultLanguage);
}

} // namespace orbika::cliOptions
