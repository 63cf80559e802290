// SPDX-License-Identifier: GPL-3.0-or-later
// sweepora-cli --json: every output parsed by QJsonDocument and compared,
// record by record, with the text output of the same verb.
#include "core/Helpers.h"

#include "TestEnv.h"
#include "engine/Fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace sweepora;
using namespace sweepora::test;

namespace {

// The objects of a JSON Lines output: each line one object with a type, the
// last one (and only it) the totals. Empty (and a failed check) otherwise.
QList<QJsonObject> parseLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    // The output must end with a line break. An empty output fails here, with a warning, and so
    // yields an empty list, as every failed check does.
    if (!out.endsWith('\n')) {
        qWarning("the output does not end with a line break: %s", out.constData());
        return {};
    }
    // The final line break is cut before splitting so no empty last line appears. For example,
    // "{..}\n{..}\n" gives two lines. An output of just "\n" gives one empty line, which then
    // fails to parse.
    const QList<QByteArray> lines = out.chopped(1).split('\n');
    for (const QByteArray &line : lines) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // Each line must parse, be an object, and carry a non-empty string "type". A missing or
        // non-string type reads as an empty string and fails the check.
        if (error.error != QJsonParseError::NoError || !document.isObject()
            || document.object().value(QLatin1String("type")).toString().isEmpty()) {
            qWarning("not a JSON object with a type: %s (%s)", line.constData(), qPrintable(error.errorString()));
            return {};
        }
        objects.append(document.object());
    }
    // Being "totals" must match being the last object. For types file, file, totals the check
    // passes. For file, totals, file it fails at index 1. No totals at all fails at the last
    // index.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The comparison is between two booleans, so it fails both when a totals object comes
        // early and when the last object is something else.
        if ((objects.at(i).value(QLatin1String("type")).toString() == QLatin1String("totals")) != (i == objects.size() - 1)) {
            qWarning("the totals are not the one last object: %s", out.constData());
            return {};
        }
    }
    return objects;
}

// The text output's records, split at the tabs.
QList<QStringList> textRecords(const QByteArray &out)
{
    QList<QStringList> records;
    // Blank lines, including the one after the final line break, are skipped. Every tab splits the
    // line, so a record has one field per tab plus one.
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        records.append(line.split(u'\t'));
    return records;
}

QStringList stderrLines(const QByteArray &err)
{
    // The non-empty lines of standard error. It is used to compare with a JSON "problems" list,
    // message by message.
    return QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
}

QStringList strings(const QJsonValue &array)
{
    // A value that is not an array reads as an empty array, so a missing "problems" gives an empty
    // list. Elements that are not strings become empty strings.
    QStringList list;
    for (const QJsonValue &value : array.toArray())
        list.append(value.toString());
    return list;
}

QString text(const QJsonObject &object, const char *name)
{
    // A missing or non-string member gives an empty string. Comparisons then fail visibly instead
    // of crashing.
    return object.value(QLatin1String(name)).toString();
}

qint64 number(const QJsonObject &object, const char *name)
{
    // A missing member, or one that is not an integer, gives -1. It cannot be confused with a real
    // size or count of zero.
    return object.value(QLatin1String(name)).toInteger(-1);
}

// A path as a record escapes it (the JSON's form) turned into the form the
// deleted-files report and the dry run's lines give it: a backslash stands
// as itself and a byte that is not UTF-8 becomes U+FFFD.
QString reportForm(const QString &recordText)
{
    QByteArray raw;
    // The walk is over UTF-8 bytes, so an escape such as "\xff" is seen as four ASCII bytes.
    const QByteArray in = recordText.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '\\') {
            raw += in.at(i);
        } else if (in.at(i + 1) == '\\') {
            raw += '\\';
            ++i;
        } else if (in.at(i + 1) == 'x' && in.mid(i + 2, 2).toUInt(nullptr, 16) >= 0x80) {
            raw += char(in.mid(i + 2, 2).toUInt(nullptr, 16));
            // The 3 here plus the loop's increment steps over the four characters of "\xNN".
            i += 3;
        } else {
            raw += in.at(i); // \t, \n, \r and control characters read the same
        }
    }
    // Decoding here is what turns each lone high byte into U+FFFD.
    return QString::fromUtf8(raw);
}

QByteArray groupLine(const QString &name, const QString &path, const QString &key)
{
    // One group-table line: four quoted, comma-separated fields (name, path with a trailing slash,
    // key, and a fixed 3), ended by CR LF.
    return QStringLiteral("\"%1\",\"%2/\",\"%3\",\"3\"\r\n").arg(name, path, key).toUtf8();
}

// A folder of odd names: blanks, a tab, a backslash, a byte that is not
// UTF-8, a sub-folder, an empty file.
void buildOddTree(const QString &root)
{
    // Each entry is "path=size". The sizes here add up to 42 bytes, and the non-UTF-8 file below
    // adds 8 more, so the tree holds 50 bytes.
    buildTree(root, {"plain=10", "with blank=20", "sub/back\\slash=3", "sub/tab\there=4", "empty=0", "deeper/down/x=5"});
    // The name holds the byte 0xff, so it cannot be built through a QString. If this QVERIFY
    // fails, the test is marked failed and only this helper returns.
    QVERIFY(writeRawFile(QFile::encodeName(root + QStringLiteral("/sub")), "bad\xff" "byte", "12345678"));
}

} // namespace

// Each test runs the command line in text and again with --json against the same environment, then
// matches the JSON records to the text records.
class TestCliJson : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private slots:
    // A fresh environment for each test function and each data row, so group tables and folders do
    // not carry over.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup()
    {
        // The tree is removed before the environment is reset, because its root comes from the
        // environment.
        removeTree(env->root());
        env.reset();
    }

    void groups()
    {
        // The table tests escaping and number reading: a tab in a name, a backslash in a path, and
        // a fourth field with a leading blank.
        writeFile(env->groupFile(), "\"Tab\there\",\"/a\\b/\",\"k\",\" 7\"\r\n"
                                    "\"Cache\",\"/c/\",\"C key\",\"12\"\r\n");
        const CliResult plain = runCli({QStringLiteral("groups")});
        const CliResult json = runCli({QStringLiteral("groups"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, plain.exitCode);
        const QList<QJsonObject> objects = parseLines(json.out);
        const QList<QStringList> records = textRecords(plain.out);
        // One JSON object per text record, plus the totals object.
        QCOMPARE(objects.size(), records.size() + 1);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonObject &group = objects.at(i);
            QCOMPARE(text(group, "type"), QStringLiteral("group"));
            // The text columns come in the order key, the number JSON calls "icon", path, name.
            // Each object must render to exactly that record.
            QCOMPARE((QStringList{text(group, "key"), QString::number(number(group, "icon")), text(group, "path"),
                                  text(group, "name")}),
                     records.at(i));
        }
        // The totals count the groups listed, and a clean table yields no problems.
        QCOMPARE(number(objects.last(), "groups"), records.size());
        QCOMPARE(strings(objects.last().value(QLatin1String("problems"))), QStringList{});
    }

    void list()
    {
        const QString root = env->makeDir(QStringLiteral("g"));
        buildOddTree(root);
        writeFile(env->groupFile(), groupLine(QStringLiteral("G"), root, QStringLiteral("K")));
        const CliResult plain = runCli({QStringLiteral("list"), QStringLiteral("K")});
        const CliResult json = runCli({QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("K")});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(json.exitCode, 0);
        const QList<QJsonObject> objects = parseLines(json.out);
        const QList<QStringList> records = textRecords(plain.out);
        // The text ends with two status lines (files and space), and the JSON has one totals
        // object in their place. For example, 7 files give 9 text records and 8 objects.
        QCOMPARE(objects.size(), records.size() - 1); // two status texts, one totals object
        const qsizetype rows = records.size() - 2;
        // The odd tree holds seven files, so the comparison below really covers the blank, tab,
        // backslash and non-UTF-8 names.
        QVERIFY(rows >= 6);
        qint64 bytes = 0;
        for (qsizetype i = 0; i < rows; ++i) {
            const QJsonObject &file = objects.at(i);
            QCOMPARE(text(file, "type"), QStringLiteral("file"));
            QCOMPARE((QStringList{text(file, "file"), QString::number(number(file, "size")) + QStringLiteral(" bytes"),
                                  text(file, "createdText"), text(file, "accessedText"), text(file, "modifiedText"),
                                  text(file, "path")}),
                     records.at(i));
            // The raw times are the texts' times, to the second.
            for (const char *column : {"created", "accessed", "modified"}) {
                const QString shown = text(file, (QByteArray(column) + "Text").constData());
                // The Unix seconds are converted back to a file time and rendered the same way.
                // They must match the text shown in both outputs.
                QCOMPARE(FileTimeText(fileTimeFromUnix(number(file, column))), shown);
            }
            bytes += number(file, "size");
        }
        // In text the non-UTF-8 byte is shown escaped as backslash, x, f, f.
        QVERIFY(plain.out.contains("bad\\xffbyte"));
        const QJsonObject &totals = objects.last();
        // The status records are joined back with tabs, because textRecords split them at every
        // tab.
        QCOMPARE(text(totals, "filesText"), records.at(rows).join(u'\t'));
        QCOMPARE(text(totals, "spaceText"), records.at(rows + 1).join(u'\t'));
        // The totals' bytes must be the sum of the listed sizes, 50 for this tree.
        QCOMPARE(number(totals, "bytes"), bytes);
        QCOMPARE(strings(totals.value(QLatin1String("problems"))), QStringList{});
    }

    void monitor()
    {
        const QString a = env->makeDir(QStringLiteral("a"));
        const QString b = env->makeDir(QStringLiteral("b"));
        buildOddTree(a);
        buildTree(b, {"big=5000"});
        // A tab in a group name checks that both outputs escape it the same way, so the text
        // record still splits into three columns.
        writeFile(env->groupFile(), groupLine(QStringLiteral("Odd\tname"), a, QStringLiteral("A"))
                                        + groupLine(QStringLiteral("Big"), b, QStringLiteral("B")));
        const CliResult plain = runCli({QStringLiteral("monitor")});
        const CliResult json = runCli({QStringLiteral("monitor"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, plain.exitCode);
        const QList<QJsonObject> objects = parseLines(json.out);
        const QList<QStringList> records = textRecords(plain.out);
        QCOMPARE(objects.size(), records.size() + 1);
        qint64 used = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonObject &group = objects.at(i);
            QCOMPARE((QStringList{text(group, "name"), text(group, "usedText"), text(group, "limitText")}), records.at(i));
            // The used text is derived from the raw byte count by FormatSize.
            QCOMPARE(text(group, "usedText"), FormatSize(number(group, "used")));
            used += number(group, "used");
        }
        // Objects follow the table's order, so group A comes first and B second. B's folder holds
        // only the 5000-byte file.
        QCOMPARE(text(objects.at(0), "key"), QStringLiteral("A"));
        QCOMPARE(number(objects.at(1), "used"), 5000);
        QCOMPARE(number(objects.last(), "used"), used);
        // Any problems in JSON are exactly the lines the text run wrote to standard error.
        QCOMPARE(strings(objects.last().value(QLatin1String("problems"))), stderrLines(plain.err));
    }

    // The drive's figures move while other programs write; the total and
    // the wasted space (the test's own groups) do not.
    void space()
    {
        const QString a = env->makeDir(QStringLiteral("a"));
        buildTree(a, {"f=3000"});
        writeFile(env->groupFile(), groupLine(QStringLiteral("A"), a, QStringLiteral("A")));
        const CliResult plain = runCli({QStringLiteral("space")});
        const CliResult json = runCli({QStringLiteral("space"), QStringLiteral("--json")});
        QCOMPARE(json.exitCode, plain.exitCode);
        const QList<QJsonObject> objects = parseLines(json.out);
        const QList<QStringList> records = textRecords(plain.out);
        // There are four figures in text, and four figure objects plus totals in JSON.
        QCOMPARE(records.size(), 4);
        QCOMPARE(objects.size(), 5);
        const QStringList names{"Total Space", "Used Space", "Wasted Space", "Free Space"};
        const QJsonObject &totals = objects.last();
        const qint64 base = number(totals, "shareBase");
        for (qsizetype i = 0; i < 4; ++i) {
            const QJsonObject &figure = objects.at(i);
            QCOMPARE(text(figure, "figure"), names.at(i));
            QVERIFY(text(figure, "text").startsWith(names.at(i) + QStringLiteral(" = ")));
            // Only the total has no share, since the shares are of the total.
            QCOMPARE(figure.contains(QLatin1String("shareText")), i > 0);
            if (i > 0) {
                // A share is 100 × bytes / shareBase. For example, 3000 wasted bytes over a base
                // of 1,000,000 gives 0.3.
                QCOMPARE(figure.value(QLatin1String("share")).toDouble(), 100.0 * double(number(figure, "bytes")) / double(base));
                // The share text has two decimals and a percent sign, so 0.3 becomes "0.30%".
                QCOMPARE(text(figure, "shareText"), QString::number(figure.value(QLatin1String("share")).toDouble(), 'f', 2) + u'%');
            }
        }
        // Only the total (index 0) and the wasted space (index 2) are compared with the text,
        // because used and free space can change between the two runs. For i of 0 the ternary adds
        // no share column.
        for (const qsizetype i : {0, 2}) {
            QCOMPARE((QStringList{text(objects.at(i), "text")} + (i ? QStringList{text(objects.at(i), "shareText")} : QStringList{})),
                     records.at(i));
        }
        QCOMPARE(number(objects.at(2), "bytes"), 3000);
        QCOMPARE(number(totals, "total"), number(objects.at(0), "bytes"));
        QCOMPARE(number(totals, "wasted"), 3000);
        // The base for shares is used plus free, so it can differ from the total.
        QCOMPARE(number(totals, "shareBase"), number(totals, "used") + number(totals, "free"));
    }

    // A dry run and a run, each beside the same run in text, on two copies
    // of one tree where this test holds a file open.
    void clean_data()
    {
        // The two flags give four rows, covering dry runs and real runs, with and without a plan.
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<bool>("withPlan");
        QTest::newRow("dry run") << true << false;
        QTest::newRow("dry run saving a plan") << true << true;
        QTest::newRow("run") << false << false;
        QTest::newRow("run of a plan") << false << true;
    }

    void clean()
    {
        QFETCH(bool, dryRun);
        QFETCH(bool, withPlan);
        QList<QFile *> held;
        QByteArray table;
        // Two identical trees: "T" for the text run and "J" for the JSON run. Each has a file kept
        // open for writing with 6 bytes flushed.
        for (const char *key : {"T", "J"}) {
            const QString root = env->makeDir(QLatin1String(key));
            buildOddTree(root);
            // The files are parented to the test object, so they are still freed if a check
            // returns early.
            auto *file = new QFile(root + QStringLiteral("/held"), this);
            QVERIFY(file->open(QIODevice::WriteOnly));
            QVERIFY(file->write("in use") == 6 && file->flush());
            held.append(file);
            table += groupLine(QStringLiteral("G"), root, QLatin1String(key));
        }
        writeFile(env->groupFile(), table);
        // The plan of each copy, saved by a dry run in text.
        const auto planOf = [&](const char *key) { return env->root() + QStringLiteral("/plan-") + QLatin1String(key); };
        QStringList textArgs{QStringLiteral("clean"), QStringLiteral("T")};
        QStringList jsonArgs{QStringLiteral("clean"), QStringLiteral("--json"), QStringLiteral("J")};
        // For a run of a plan, each copy's plan is first saved by a text dry run. Then "plain" is
        // rewritten in both copies, so the run finds one file changed since its plan.
        if (withPlan && !dryRun) {
            for (const char *key : {"T", "J"}) {
                QCOMPARE(runCli({QStringLiteral("clean"), QLatin1String(key), QStringLiteral("--dry-run"), QStringLiteral("--save-plan"),
                                 planOf(key)}).exitCode, 0);
            }
            // What changed since the plan is left and told.
            for (const char *key : {"T", "J"})
                QVERIFY(writeFile(env->root() + u'/' + QLatin1String(key) + QStringLiteral("/plain"), "changed since"));
            // With a plan the key comes from the plan file, so the arguments are replaced rather
            // than extended.
            textArgs = QStringList{QStringLiteral("clean"), QStringLiteral("--plan"), planOf("T")};
            jsonArgs = QStringList{QStringLiteral("clean"), QStringLiteral("--plan"), planOf("J"), QStringLiteral("--json")};
        }
        // A dry run gets --dry-run. A run gets --yes, since without it a clean is refused (see
        // refusals).
        const QStringList how = dryRun ? QStringList{QStringLiteral("--dry-run")} : QStringList{QStringLiteral("--yes")};
        textArgs += how;
        jsonArgs += how;
        if (withPlan && dryRun) {
            textArgs += QStringList{QStringLiteral("--save-plan"), planOf("T")};
            jsonArgs += QStringList{QStringLiteral("--save-plan"), planOf("J")};
        }
        const CliResult plain = runCli(textArgs);
        const CliResult json = runCli(jsonArgs);
        // The held files are closed only after both runs, so both see them in use.
        qDeleteAll(held);
        QCOMPARE(json.exitCode, plain.exitCode);
        QCOMPARE(plain.exitCode, 0);

        // The text with the folders' names made alike.
        const QString textRoot = env->root() + QStringLiteral("/T/");
        const QString jsonRoot = env->root() + QStringLiteral("/J/");
        QList<QStringList> records = textRecords(plain.out);
        const QList<QJsonObject> objects = parseLines(json.out);
        QVERIFY(!objects.isEmpty());
        QStringList fromText;
        for (QStringList record : records) {
            for (QString &field : record)
                field.replace(textRoot, jsonRoot);
            // Only these three kinds of record carry the group key in their second field.
            if (record.first() == QLatin1String("Would delete") || record.first() == QLatin1String("In use")
                || record.first() == QLatin1String("Changed since the question"))
                record[1] = QStringLiteral("J");
            fromText.append(record.join(u'|'));
        }
        QStringList fromJson;
        QStringList groupCounts; // the text prints them before the in-use lines
        qsizetype afterWalk = -1; // where the text says "Operation Complete"
        qint64 files = 0;
        qint64 bytes = 0;
        for (const QJsonObject &object : objects) {
            const QString type = text(object, "type");
            if (type == QLatin1String("delete")) {
                // As the report writes it: the path, blanks to the next
                // 14-column zone, the size.
                const QString path = reportForm(text(object, "path"));
                // The path is padded to the next multiple of 14 columns. A 20-character path gets
                // 8 blanks. A 28-character path gets a full 14, never zero.
                fromJson.append(path + QString(14 - path.size() % 14, u' ') + QString::number(number(object, "size"))
                                + QStringLiteral(" Bytes"));
            } else if (type == QLatin1String("leave") || type == QLatin1String("left")) {
                fromJson.append(QStringList{type == QLatin1String("leave") ? QStringLiteral("Would leave") : QStringLiteral("Left"),
                                            text(object, "path"), text(object, "reason")}
                                    .join(u'|'));
            } else if (type == QLatin1String("group")) {
                QCOMPARE(text(object, "key"), QStringLiteral("J"));
                // The first group object marks where the text puts its status and report lines
                // (inserted at the totals).
                if (afterWalk < 0)
                    afterWalk = fromJson.size();
                files += number(object, "files");
                bytes += number(object, "bytes");
                // Only a dry run prints a per-group "Would delete" line with counts.
                if (dryRun)
                    fromJson.append(QStringList{QStringLiteral("Would delete"), QStringLiteral("J"),
                                                QString::number(number(object, "files")) + QStringLiteral(" files"),
                                                QString::number(number(object, "bytes")) + QStringLiteral(" bytes")}
                                        .join(u'|'));
                // Changed-file counts are held back and emitted just before the next in-use line,
                // matching where the text prints them.
                if (number(object, "changedSinceQuestion") > 0)
                    groupCounts.append(QStringList{QStringLiteral("Changed since the question"), QStringLiteral("J"),
                                                   QString::number(number(object, "changedSinceQuestion"))}
                                           .join(u'|'));
            } else if (type == QLatin1String("in-use")) {
                fromJson += groupCounts;
                groupCounts.clear();
                fromJson.append(QStringList{QStringLiteral("In use"), text(object, "key"),
                                            strings(object.value(QLatin1String("programs"))).join(QStringLiteral(", "))}
                                    .join(u'|'));
            } else if (type == QLatin1String("totals")) {
                // The totals must agree with the run's mode and with the sums of the group
                // objects.
                QCOMPARE(object.value(QLatin1String("dryRun")).toBool(), dryRun);
                QCOMPARE(number(object, "files"), files);
                QCOMPARE(number(object, "bytes"), bytes);
                QCOMPARE(strings(object.value(QLatin1String("problems"))), stderrLines(plain.err));
                if (!dryRun) {
                    // Both are inserted at the same index, so the status ends up before the
                    // report.
                    fromJson.insert(afterWalk, text(object, "report"));
                    fromJson.insert(afterWalk, text(object, "status"));
                }
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown type ") + type));
            }
        }
        // The JSON, rebuilt into text form, must match the text output line for line and in the
        // same order.
        QCOMPARE(fromJson, fromText);
        if (withPlan && !dryRun)
            QVERIFY(fromText.join(u'\n').contains(QLatin1String("Changed since the question|J|1")));
        if (withPlan && dryRun)
            QCOMPARE(text(objects.last(), "plan"), planOf("J"));
        QVERIFY(fromText.join(u'\n').contains(QLatin1String("In use|J|")));
        // 50 bytes in the tree less the 10 of "plain" gives 40.
        QVERIFY(bytes >= 40); // the odd tree less what changed since a plan
        if (dryRun)
            QVERIFY(fromText.join(u'\n').contains(QLatin1String("Would leave|")));
    }

    // A refusal has the same exit status as in text, writes the same to
    // standard error, and in JSON prints only the totals with the problem.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("list, unknown key") << QStringList{"list", "Nope"};
        QTest::newRow("clean, unknown key") << QStringList{"clean", "Nope", "--yes"};
        QTest::newRow("clean without --yes") << QStringList{"clean", "--all"};
        QTest::newRow("groups, table is a folder") << QStringList{"groups"};
        QTest::newRow("monitor, table is a folder") << QStringList{"monitor"};
        QTest::newRow("space, table is a folder") << QStringList{"space"};
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        // Rows tagged "folder" make the group table a directory, so it cannot be read. The other
        // rows get a valid table with key K.
        if (QByteArray(QTest::currentDataTag()).contains("folder"))
            QVERIFY(QDir().mkpath(env->groupFile()));
        else
            writeFile(env->groupFile(), groupLine(QStringLiteral("G"), env->makeDir(QStringLiteral("g")), QStringLiteral("K")));
        const CliResult plain = runCli(args);
        const CliResult json = runCli(args + QStringList{QStringLiteral("--json")});
        QCOMPARE(plain.exitCode, 1);
        QCOMPARE(json.exitCode, 1);
        // JSON leaves standard error as the text run writes it, so both outputs must be byte for
        // byte the same.
        QCOMPARE(json.err, plain.err);
        const QList<QJsonObject> objects = parseLines(json.out);
        QVERIFY(!objects.isEmpty());
        // The problems are the refusal's messages (standard error also has
        // the log's lines).
        const QStringList problems = strings(objects.last().value(QLatin1String("problems")));
        QVERIFY(!problems.isEmpty());
        // Each problem must appear among the text run's error lines. That list may hold more
        // lines, such as log output.
        for (const QString &problem : problems)
            QVERIFY2(stderrLines(plain.err).contains(problem), qPrintable(problem));
        // Records other than the totals are those of the text (space still
        // shows the drive's figures).
        QCOMPARE(objects.size() - 1, textRecords(plain.out).size());
    }

    void jsonIsRefusedWhereThereAreNoRecords()
    {
        // The startup verb has no records, so --json is refused with exit status 2 and nothing on
        // standard output.
        const CliResult result = runCli({QStringLiteral("startup"), QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
    }
};

// A main without a GUI application object runs every slot of the class.
QTEST_GUILESS_MAIN(TestCliJson)
#include "tst_cli_json.moc"
