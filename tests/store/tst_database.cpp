#include "engineerror.h"
#include "recordfields.h"
#include "sqlitedatabase.h"
#include "sqltext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace {

const QString kRsDaten = QStringLiteral("SELECT * FROM Daten ORDER BY Nr ASC, KNach  ASC");

// A connection of its own, as another program (or the sqlite3 shell) would have.
struct RawConnection {
    sqlite3* db = nullptr;
    explicit RawConnection(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    ~RawConnection() { sqlite3_close(db); }
    bool exec(const QString& sql) {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// The first column of the first row as text.
QString firstValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs f and returns the number of the EngineError it throws, or 0.
int errorOf(const std::function<void()>& f, QString* description = nullptr) {
    try {
        f();
    } catch (const EngineError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

  private:
    // A database with enough records to fill several pages, then one page overwritten (page 3:
    // the long schema of Daten; page 20: records).
    void damageFile(int page) {
        Database::createEmpty(m_path);
        {
            RawConnection raw(m_path);
            QVERIFY(raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 400) INSERT INTO Daten (Nr, KNach, Bem) SELECT i, "
                             "'Kind' || i, printf('%.200c', 'x') FROM n"));
        }
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(page) * 4096 + 64));
        file.write(QByteArray(512, '\xA5'));
    }

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("TarvexDB.mdb"));
    }

    // ---- Creating -----------------------------------------------------------------------------

    void createdFile() {
        // Whatever the umask, the file replaces an old one, is for owner and group only and
        // leaves no temporary file behind.
        QVERIFY(writeFile(m_path, "alte Datei"));
        for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
            const mode_t previous = ::umask(mask);
            Database::createEmpty(m_path);
            ::umask(previous);
            QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("TarvexDB.mdb")});
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0660));
        }
        {
            RawConnection raw(m_path);
            QCOMPARE(
                firstValue(raw.db, "SELECT strict FROM pragma_table_list WHERE name = 'Daten'"),
                QStringLiteral("1"));
            QCOMPARE(firstValue(raw.db, "PRAGMA journal_mode"), QStringLiteral("delete"));
            // The sqlite3 shell must be able to query the file: no collation of ours in it.
            QVERIFY(!firstValue(raw.db, "SELECT group_concat(sql) FROM sqlite_master")
                         .contains(QLatin1String("COLLATE"), Qt::CaseInsensitive));
        }
        auto db = Database::open(m_path);
        QCOMPARE(db->highestNumber(), std::nullopt);
        QCOMPARE(firstValue(sqliteHandle(*db), "PRAGMA secure_delete"), QStringLiteral("1"));
        QCOMPARE(firstValue(sqliteHandle(*db), "SELECT 'Mäuse' LIKE 'mä*'"), QStringLiteral("1"));
    }

    void failedCreateLeavesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::newRow("folder missing") << "missing" << ErrorNumber::InvalidPath;
        QTest::newRow("folder in the file's place") << "folder" << ErrorNumber::CannotOpen;
        QTest::newRow("folder without write access") << "locked" << ErrorNumber::CannotOpen;
    }
    void failedCreateLeavesNothing() {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QString folder = m_dir->path();
        if (kind == QLatin1String("missing")) {
            folder = m_dir->filePath(QStringLiteral("fehlt"));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(folder).mkdir(QStringLiteral("TarvexDB.mdb")));
        } else if (::geteuid() == 0) {
            folder = QStringLiteral("/proc"); // root may write into any ordinary folder
        } else {
            folder = m_dir->filePath(QStringLiteral("gesperrt"));
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QString target = folder + QLatin1String("/TarvexDB.mdb");
        const QStringList before = entries(folder);
        QString description;
        QCOMPARE(errorOf([&] { Database::createEmpty(target); }, &description), number);
        QVERIFY2(description.contains(target), qPrintable(description));
        QCOMPARE(QFileInfo(target).isDir(), kind == QLatin1String("folder"));
        QCOMPARE(QFileInfo::exists(target), kind == QLatin1String("folder"));
        if (folder != QLatin1String("/proc"))
            QCOMPARE(entries(folder), before);
    }

    // ---- Opening ------------------------------------------------------------------------------

    void openRefusesForeignFilesUnchanged_data() {
        // "file": write text; "sql": run text on a new file; "ours": run text on a file this
        // program made
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("said"); // in the description
        auto daten = [](int skip, int rename, bool extra) {
            QStringList list;
            for (int i = 0; i < FieldCount; ++i)
                if (i != skip)
                    list << (i == rename ? QStringLiteral("Anders")
                                         : QLatin1String(fieldTable()[size_t(i)].name));
            if (extra)
                list << QStringLiteral("Extra");
            return QStringLiteral("CREATE TABLE Daten (%1)").arg(list.join(QLatin1String(", ")));
        };
        auto row = [](const char* name, const char* kind, const QString& text, int number,
                      const QString& said = {}) {
            QTest::newRow(name) << QString::fromLatin1(kind) << text << number << said;
        };
        // The statement of Daten changed as it is stored in the file.
        auto changed = [](const char* from, const char* to) {
            return QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                  "replace(sql, %1, %2) WHERE name = 'Daten'")
                .arg(QLatin1String(from), QLatin1String(to));
        };
        row("missing", "missing", {}, ErrorNumber::FileNotFound);
        row("folder", "folder", {}, ErrorNumber::CannotOpen);
        row("text file", "file", "Das ist keine Datenbank.\n", ErrorNumber::DatabaseGeneric);
        row("empty file", "file", {}, ErrorNumber::DatabaseGeneric);
        row("database without Daten", "sql", "CREATE TABLE Andere (x)", ErrorNumber::TableNotFound);
        row("Daten is a view", "sql", "CREATE TABLE t (x); CREATE VIEW Daten AS SELECT * FROM t",
            ErrorNumber::TableNotFound);
        for (int i = 0; i < FieldCount; ++i)
            row(qPrintable(QStringLiteral("Daten lacks %1").arg(fieldTable()[size_t(i)].name)),
                "sql", daten(i, -1, false), ErrorNumber::DatabaseGeneric);
        row("damaged schema", "damaged", "3", ErrorNumber::DatabaseGeneric);
        row("damaged records", "damaged", "20", ErrorNumber::DatabaseGeneric);
        row("Daten with a column renamed", "sql", daten(-1, 5, false),
            ErrorNumber::DatabaseGeneric);
        row("Daten with an extra column", "sql", daten(-1, -1, true), ErrorNumber::DatabaseGeneric);
        // The 64 fields, but not the rules that keep a record whole.
        row("Daten copied without its rules", "ours",
            "CREATE TABLE Alt AS SELECT * FROM Daten; DROP TABLE Daten; "
            "ALTER TABLE Alt RENAME TO Daten",
            ErrorNumber::DatabaseGeneric, "keinen Schlüssel auf dem Feld \"Nr\"");
        row("a field of another type", "ours",
            changed("char(10) || '  KVor TEXT'", "char(10) || '  KVor BLOB'"),
            ErrorNumber::DatabaseGeneric, "\"KVor\" den Typ \"BLOB\" statt \"TEXT\"");
        row("a field without one of its checks", "ours",
            changed("' CONSTRAINT KNach_leer CHECK (KNach <> '''')'", "''"),
            ErrorNumber::DatabaseGeneric, "Prüfregeln des Feldes \"KNach\"");
        row("types not strict", "ours", changed("') STRICT'", "')'"), ErrorNumber::DatabaseGeneric,
            "Werte jeder Art");
        row("a rule of its own", "ours", changed("') STRICT'", "', CHECK (Nr > 0)) STRICT'"),
            ErrorNumber::DatabaseGeneric, "Regeln, die dieses Programm nicht anlegt");
    }
    void openRefusesForeignFilesUnchanged() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(QString, said);
        if (kind == QLatin1String("ours"))
            Database::createEmpty(m_path);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("TarvexDB.mdb")));
        else if (kind == QLatin1String("file"))
            QVERIFY(writeFile(m_path, text.toUtf8()));
        else if (kind == QLatin1String("sql") || kind == QLatin1String("ours"))
            QVERIFY(RawConnection(m_path).exec(text));
        else if (kind == QLatin1String("damaged"))
            damageFile(text.toInt());
        const QByteArray before = fileBytes(m_path);
        const QStringList entriesBefore = entries(m_dir->path());

        QString description;
        QCOMPARE(errorOf([&] { Database::open(m_path); }, &description), number);
        QVERIFY2(description.contains(m_path), qPrintable(description));
        QVERIFY2(description.contains(said), qPrintable(description));
        if (kind == QLatin1String("damaged"))
            QVERIFY2(description.contains(QLatin1String("Datensicherung")),
                     qPrintable(description));
        QCOMPARE(fileBytes(m_path), before);
        QCOMPARE(entries(m_dir->path()), entriesBefore);
    }

    // The name in the settings chooses the engine: a server's address, or a file's path.
    void openChoosesTheEngine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("shown"); // in the description
        QTest::newRow("server not there")
            << "postgresql:///tarvex?host=/nonexistent&user=anna" << int(ErrorNumber::CannotOpen)
            << "postgresql:///tarvex?host=/nonexistent&user=anna";
        QTest::newRow("password kept out")
            << "postgres://anna:geheim@localhost:1/tarvex?connect_timeout=2"
            << int(ErrorNumber::CannotOpen) << "postgres://anna@localhost:1/tarvex";
        QTest::newRow("file named like a server")
            << "postgresql.mdb" << int(ErrorNumber::FileNotFound) << "postgresql.mdb";
    }
    void openChoosesTheEngine() {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, shown);
        QString description;
        QCOMPARE(errorOf([&] { Database::open(name); }, &description), number);
        QVERIFY2(description.contains(shown), qPrintable(description));
        QVERIFY2(!description.contains(QLatin1String("geheim")), qPrintable(description));
        QCOMPARE(Database::isServerAddress(name), number == ErrorNumber::CannotOpen);
        Database::createEmpty(m_path);
        QVERIFY(Database::open(m_path)->isFile());
    }

    // A file deleted, moved away or replaced while the program runs is never written into, nor
    // made anew: every access says so.
    void fileGoneWhileOpen_data() {
        QTest::addColumn<QString>("what");
        for (const char* what : {"deleted", "moved", "replaced"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void fileGoneWhileOpen() {
        QFETCH(QString, what);
        Database::createEmpty(m_path);
        QVERIFY(RawConnection(m_path).exec("INSERT INTO Daten (Nr, KNach) VALUES (1, 'Maier')"));
        auto db = Database::open(m_path);
        auto rs = db->openDynaset(kRsDaten);
        const QString other = m_dir->filePath(QStringLiteral("anders.mdb"));
        if (what == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(m_path));
        } else if (what == QLatin1String("moved")) {
            QVERIFY(QFile::rename(m_path, other));
        } else {
            Database::createEmpty(other);
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QFile::rename(other, m_path));
        }
        const QByteArray left = fileBytes(m_path);
        QString description;
        QCOMPARE(errorOf([&] { db->openSnapshot(QStringLiteral("SELECT Nr FROM Daten")); },
                         &description),
                 ErrorNumber::FileNotFound);
        QVERIFY2(description.contains(m_path), qPrintable(description));
        QCOMPARE(errorOf([&] { rs->findFirst(QStringLiteral("Nr = 1")); }),
                 ErrorNumber::FileNotFound);
        QCOMPARE(errorOf([&] {
                     rs->addNew();
                     rs->setField(u"Nr", 2);
                     rs->update();
                 }),
                 ErrorNumber::FileNotFound);
        QCOMPARE(fileBytes(m_path), left); // nothing made anew, nothing written
    }

    // ---- Statements and snapshots -------------------------------------------------------------

    void orderByGetsGermanCollation_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected"); // empty: unchanged
        auto row = [](const char* name, const QString& sql, const char* expected = "") {
            QTest::newRow(name) << sql << QString::fromLatin1(expected);
        };
        row("rsDaten, two blanks kept", kRsDaten,
            "SELECT * FROM Daten ORDER BY Nr ASC, KNach COLLATE GERMAN  ASC");
        row("two text fields", "SELECT Nr FROM Daten ORDER BY KGrp DESC, knach",
            "SELECT Nr FROM Daten ORDER BY KGrp COLLATE GERMAN DESC, knach COLLATE GERMAN");
        row("quoted and qualified", "SELECT Nr FROM Daten ORDER BY [KVor], Daten.KOrt ASC",
            "SELECT Nr FROM Daten ORDER BY [KVor] COLLATE GERMAN, Daten.KOrt COLLATE GERMAN ASC");
        row("memo like text", "SELECT Nr FROM Daten ORDER BY Bem",
            "SELECT Nr FROM Daten ORDER BY Bem COLLATE GERMAN");
        row("numbers stay", "SELECT Nr FROM Daten ORDER BY KBasis ASC, GAnz DESC");
        row("own collation stays", "SELECT Nr FROM Daten ORDER BY KNach COLLATE NOCASE");
        row("words in a string are not clauses",
            "SELECT Nr FROM Daten WHERE KNach LIKE 'order by KNach*' ORDER BY Nr");
        row("no order", "SELECT Nr FROM Daten");
    }
    void orderByGetsGermanCollation() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(store::withGermanCollation(sql), expected.isEmpty() ? sql : expected);
    }

    // Statements of the windows as the database server takes them.
    void serverStatements_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected"); // empty: unchanged
        auto row = [](const char* name, const char* sql, const char* expected = "") {
            QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(expected);
        };
        row("search of the window",
            "SELECT Nr, KNach FROM Daten WHERE (KNach LIKE 'M*' OR KNach IS NULL) AND KVor "
            "NOT LIKE 'a?'  ORDER BY KNach DESC",
            "SELECT Nr, KNach FROM Daten WHERE (KNach ~ '^[Mm].*$' OR KNach IS NULL) AND KVor "
            "!~ '^[Aa].$'  ORDER BY KNach COLLATE \"de-DE-x-icu\" DESC NULLS LAST");
        row("quoted names, Null first", "SELECT [KVor] FROM [Daten] ORDER BY \"kort\", Nr ASC",
            "SELECT KVor FROM Daten ORDER BY KOrt COLLATE \"de-DE-x-icu\" NULLS FIRST, Nr ASC "
            "NULLS FIRST");
        row("unknown quoted name", "SELECT [Andere Spalte] FROM Daten",
            "SELECT \"Andere Spalte\" FROM Daten");
        row("number as text", "SELECT Nr FROM Daten WHERE Nr LIKE '1#'",
            "SELECT Nr FROM Daten WHERE Nr::text ~ '^1[0-9]$'");
        row("quote in the pattern", "SELECT Nr FROM Daten WHERE KOrt LIKE '''*'",
            "SELECT Nr FROM Daten WHERE KOrt ~ '^\\u0027.*$'");
        row("words in a string stay", "SELECT Nr FROM Daten WHERE KNach = 'x LIKE ''y'''");
        row("expression order stays", "SELECT Nr FROM Daten ORDER BY lower(KNach) NULLS LAST");
    }
    void serverStatements() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(store::forServer(sql), expected.isEmpty() ? sql : expected);
    }

    void serverRegex_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wildcards") << "*a?#*"
                                   << "^.*[Aa].[0-9].*$";
        QTest::newRow("run once") << "**"
                                  << "^.*$";
        QTest::newRow("metacharacters") << "a.b("
                                        << "^[Aa]\\u002e[Bb]\\u0028$";
        QTest::newRow("unclosed bracket") << "[ab"
                                          << "^\\u005b[Aa][Bb]$";
        QTest::newRow("empty list") << "a[]b"
                                    << "^[Aa][Bb]$";
        QTest::newRow("empty negated list") << "a[!]"
                                            << "^[Aa].$";
        QTest::newRow("wildcards in a list") << "[*?]"
                                             << "^[\\u002a\\u003f]$";
        QTest::newRow("negated list") << "[!x]"
                                      << "^[^Xx]$";
    }
    void serverRegex() {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(store::serverRegex(pattern), expected);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
