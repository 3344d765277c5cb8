// The windows' English catalogue (translations/dvigatron_en.ts): every text the windows pass
// through tr() has a finished English entry, the entries keep their placeholders, lupdate finds
// no text in the sources that the catalogue lacks (and none the sources no longer have), and the
// built catalogue the program carries translates.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

// What the catalogue holds for one key. The key is the context with the source text, so messages
// that differ only in their disambiguating comment share one entry.
struct Entry {
    QString Translation;
    QString Type; // "unfinished", "vanished", "obsolete" or empty for a finished one
};

// (context, source) -> entry; false when the file is not a readable catalogue.
bool ReadCatalogue(const QString& path, std::map<std::pair<QString, QString>, Entry>& entries,
                   QString* language = nullptr, QString* sourceLanguage = nullptr) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    Entry entry;
    // In a catalogue the context's name comes before its messages, and a message's source before
    // its translation. The loop therefore remembers the last name and source read, and stores an
    // entry when it reaches the translation.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QStringLiteral("TS")) {
            if (language)
                *language = xml.attributes().value(QStringLiteral("language")).toString();
            if (sourceLanguage)
                *sourceLanguage = xml.attributes().value(QStringLiteral("sourcelanguage")).toString();
        } else if (xml.name() == QStringLiteral("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QStringLiteral("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QStringLiteral("translation")) {
            // The attributes must be read first: readElementText() moves the reader on to the
            // closing tag, where they are no longer available.
            entry.Type = xml.attributes().value(QStringLiteral("type")).toString();
            entry.Translation = xml.readElementText();
            entries[{context, source}] = entry;
        }
    }
    // atEnd() is also true after a parse error, so a broken file ends the loop just as a complete
    // one does; only the error state tells them apart. Entries read before the error stay in the
    // map.
    return !xml.hasError();
}

// Collects the numbered marks as a set, so order and repetition do not count: "%1 of %2" and "%2:
// %1" compare equal, while a translation that loses %2 does not.
QSet<QString> Placeholders(const QString& text) {
    QSet<QString> found;
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

TEST(Catalogue, EveryEntryHasAFinishedEnglishText) {
    std::map<std::pair<QString, QString>, Entry> entries;
    QString language;
    QString sourceLanguage;
    ASSERT_TRUE(ReadCatalogue(QStringLiteral(DVG_CATALOGUE), entries, &language, &sourceLanguage));
    EXPECT_EQ(language, QStringLiteral("en"));
    EXPECT_EQ(sourceLanguage, QStringLiteral("ru"));
    // A floor on the size, since the loop below would pass without checking anything on an empty
    // catalogue.
    EXPECT_GT(entries.size(), 100u);
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    for (const auto& [key, entry] : entries) {
        SCOPED_TRACE((key.first + QStringLiteral(": ") + key.second.left(60)).toStdString());
        EXPECT_EQ(entry.Type, QString()) << "an unfinished or dropped entry";
        EXPECT_FALSE(entry.Translation.trimmed().isEmpty());
        EXPECT_FALSE(entry.Translation.contains(cyrillic)) << entry.Translation.toStdString();
        EXPECT_EQ(Placeholders(entry.Translation), Placeholders(key.second));
        // A line break at the end is part of the message's layout, so source and translation must
        // both have it or both lack it.
        EXPECT_EQ(entry.Translation.endsWith(QLatin1Char('\n')), key.second.endsWith(QLatin1Char('\n')));
    }
}

// Extracts the texts from the sources afresh and compares the keys in both directions.
// Translations are not compared, as a fresh extraction has none to offer.
TEST(Catalogue, LupdateFindsNoTextTheCatalogueLacks) {
#ifndef DVG_LUPDATE
    GTEST_SKIP() << "lupdate is not there";
#else
    std::map<std::pair<QString, QString>, Entry> catalogue;
    ASSERT_TRUE(ReadCatalogue(QStringLiteral(DVG_CATALOGUE), catalogue));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file must not exist yet: lupdate merges into an existing one and could carry over
    // entries that the sources no longer have.
    const QString fresh = dir.filePath(QStringLiteral("fresh_en.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(DVG_LUPDATE), {QStringLiteral(DVG_UI_SOURCES), QStringLiteral("-ts"), fresh,
                                                QStringLiteral("-locations"), QStringLiteral("none")});
    // Waits up to two minutes. The result is also false when the program could not be started, so
    // the exit code is looked at only after a real finish.
    ASSERT_TRUE(lupdate.waitForFinished(120'000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    std::map<std::pair<QString, QString>, Entry> found;
    ASSERT_TRUE(ReadCatalogue(fresh, found));
    for (const auto& [key, entry] : found)
        EXPECT_TRUE(catalogue.count(key)) << "missing from the catalogue: " << key.first.toStdString() << ": "
                                          << key.second.left(60).toStdString();
    for (const auto& [key, entry] : catalogue)
        EXPECT_TRUE(found.count(key)) << "no longer in the sources: " << key.first.toStdString() << ": "
                                      << key.second.left(60).toStdString();
#endif
}

// Loads the compiled catalogue from the program's resources and asks it directly. It is never
// installed in the application, so the language of other tests in the same process is unaffected.
TEST(Catalogue, TheBuiltCatalogueTranslates) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/dvigatron_en.qm")));
    EXPECT_EQ(english.translate("MainWindow", "Файл"), QStringLiteral("File"));
    EXPECT_EQ(english.translate("MainWindow", "Открыть"), QStringLiteral("Open"));
}
