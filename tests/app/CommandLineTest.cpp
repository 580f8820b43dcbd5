#include "app/CommandLine.h"
#include "app/AppCommands.h"
#include "app/InstanceStartup.h"

#include <QtTest>

namespace {

using Kind = CommandLineRequest::Kind;
using Status = ApplicationBus::Status;

// A bus that answers from a script and records what it was asked.
class ScriptedBus final : public ApplicationBus {
public:
    QList<Result> claims, forwards;
    int claimed = 0;
    QList<ApplicationCall> forwarded;

    Result claim() override
    {
        ++claimed;
        return claims.isEmpty() ? Result { Status::failed, "unscripted" } : claims.takeFirst();
    }
    Result forward(const ApplicationCall& call) override
    {
        forwarded.append(call);
        return forwards.isEmpty() ? Result { Status::failed, "unscripted" } : forwards.takeFirst();
    }
    void setCallHandler(CallHandler) override { }
};

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("call"); // method: action name or address list
        QTest::addColumn<QString>("error");
        const QString home = "/home/ann/work";
        const auto run = [&](const char* name, QStringList arguments, QString call, QString directory = {}) {
            QTest::newRow(name) << arguments << (directory.isNull() ? home : directory) << int(Kind::run) << call
                                << QString();
        };
        const auto refuse = [&](const char* name, QStringList arguments, QString error, QString directory = {}) {
            QTest::newRow(name) << arguments << (directory.isNull() ? home : directory) << int(Kind::invalid)
                                << QString() << "scrapwick: " + error;
        };
        run("nothing", {}, "Activate");
        run("mood board", { "--moodboard" }, "ActivateAction: moodboard");
        // Encoded so that '#', '%' and spaces survive the trip as addresses.
        run("import, several", { "--import", "../pics/a b#1%.png", "/tmp/./x.jpg", "file:///srv/y.gif" },
            "Open: file:///home/ann/pics/a%20b%231%25.png file:///tmp/x.jpg file:///srv/y.gif");
        run("files before the option", { "a.png", "--import", "b.png" },
            "Open: file:///home/ann/work/a.png file:///home/ann/work/b.png");
        run("a file named like an option", { "--import", "--", "--crop" }, "Open: file:///home/ann/work/--crop");
        run("absolute, no working directory", { "--import", "/tmp/a.png" }, "Open: file:///tmp/a.png", "");
        // Found by fuzzing: QDir takes a leading colon for a Qt resource, not a relative name.
        run("a name starting with a colon", { "--import", ":lfi", ":" },
            "Open: file:///)me/:lfi file:///)me/:", "/)me");
        QTest::newRow("help wins") << QStringList { "--crop", "-h" } << home << int(Kind::help) << QString()
                                   << QString();
        QTest::newRow("version") << QStringList { "-v" } << home << int(Kind::version) << QString() << QString();

        const QString seeHelp = " (scrapwick --help lists the options)";
        refuse("unknown short option", { "-x" }, "unknown option -x" + seeHelp);
        refuse("help with an unknown option", { "--help", "--sparkle" }, "unknown option --sparkle" + seeHelp);
        refuse("value for a flag", { "--crop=yes" }, "Unexpected value after '--crop'." + seeHelp);
        refuse("import without files", { "--import" }, "--import needs at least one picture file");
        refuse("stray argument", { "a.png" },
            "unexpected argument \"a.png\" (to import pictures: scrapwick --import FILE...)");
        refuse("two actions", { "--gallery", "--crop" }, "--crop and --gallery cannot be combined: give one at a time");
        refuse("empty file name", { "--import", "a.png", "" }, "--import got an empty file name");
        refuse("web address", { "--import", "https://example.com/a.png" },
            "web addresses are not fetched, only files are imported: https://example.com/a.png");
        refuse("file on another computer", { "--import", "file://nas/a.png" },
            "files on other computers are not imported: file://nas/a.png");
        refuse("relative, no working directory", { "--import", "a.png" },
            "cannot tell where a.png is: the working directory is unknown", "");
        refuse("relative, working directory a resource", { "--import", "a.png" },
            "cannot tell where a.png is: the working directory is unknown", ":/icons");
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, workingDirectory);
        QFETCH(int, kind);
        QFETCH(QString, call);
        QFETCH(QString, error);
        const CommandLineRequest request = CommandLine::parse(arguments, workingDirectory);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.error, error);
        if (request.kind != Kind::run)
            return;
        const ApplicationCall& made = request.call;
        const QString described = made.method == ApplicationCall::Method::activate ? "Activate"
            : made.method == ApplicationCall::Method::open                         ? "Open: " + made.uris.join(' ')
                                                           : "ActivateAction: " + made.actionName;
        QCOMPARE(described, call);
        QVERIFY(made.parameter.isEmpty() && made.platformData.isEmpty());
    }

    // Calls come from anyone on the bus: every one becomes a command, with
    // what is not done said in one line each.
    void callsBecomeCommands()
    {
        using K = AppCommand::Kind;
        const auto action = [](const QString& name, const QVariantList& parameter = {}) {
            ApplicationCall call = ApplicationCall::action(name);
            call.parameter = parameter;
            call.platformData = { { "desktop-startup-id", 42 } };
            return call;
        };
        const QString notFiles = "[Import] Skipped %1 address(es) that are not file addresses: %2";
        const auto describe = [](const AppCommand& command) {
            return QString(": kind %1, paths %2, log %3")
                .arg(int(command.kind))
                .arg(command.paths.join('|'), command.logLines.join('|'));
        };
        const struct {
            const char* name;
            ApplicationCall call;
            AppCommand expected;
        } cases[] = {
            { "activate", ApplicationCall::activate(), { K::activate, {}, {} } },
            { "mood board", action("moodboard"), { K::toggleMoodBoard, {}, {} } },
            { "parameters are ignored",
                action("crop", { QVariantMap { { "x", QVariantList { 1, "two" } } }, QVariant(), QByteArray("\0", 1) }),
                { K::enterCropMode, {}, {} } },
            { "names are exact", action("Crop"), { K::nothing, {}, { "[Command] Ignored unknown action: Crop" } } },
            { "unknown name on one line", action("a\nb\u2028c\x7f"),
                { K::nothing, {}, { "[Command] Ignored unknown action: a\\u{a}b\\u{2028}c\\u{7f}" } } },
            { "open nothing", ApplicationCall::open({}), { K::nothing, {}, {} } },
            { "local files in order",
                ApplicationCall::open(
                    { "file:///tmp/b.png", "file://localhost/tmp/a%20b%23.png", "file:///x/../y.gif" }),
                { K::importFiles, { "/tmp/b.png", "/tmp/a b#.png", "/y.gif" }, {} } },
            { "remote files are not fetched",
                ApplicationCall::open(
                    { "https://example.com/a.png", "file:///tmp/a.png", "ftp://h/b.gif", "file://nas/c.png" }),
                { K::importFiles, { "/tmp/a.png" },
                    { "[Import] Skipped 3 remote file(s): https://example.com/a.png, ftp://h/b.gif, "
                      "file://nas/c.png" } } },
            // Found by fuzzing: a remote address can carry a line separator.
            { "remote address on one line", ApplicationCall::open({ QStringLiteral("d.at-:p4,i\u2028cGgo?=") }),
                { K::nothing, {}, { "[Import] Skipped 1 remote file(s): d.at-:p4,i\\u{2028}cGgo?=" } } },
            { "passwords are not logged", ApplicationCall::open({ "https://ann:secret@example.com/a.png" }),
                { K::nothing, {}, { "[Import] Skipped 1 remote file(s): https://ann@example.com/a.png" } } },
            { "not addresses", ApplicationCall::open({ "a.png", "", "file:rel.png", "http://[bad", "/tmp/a\n.png" }),
                { K::nothing, {}, { notFiles.arg(5).arg("a.png, , file:rel.png, http://[bad, /tmp/a\\u{a}.png") } } },
        };
        for (const auto& c : cases)
            QCOMPARE(c.name + describe(AppCommands::fromCall(c.call)), c.name + describe(c.expected));
    }

    void startFindsOrBecomesTheInstance()
    {
        const ApplicationBus::Result done, taken { Status::taken, {} }, gone { Status::notRunning, {} },
            noBus { Status::noBus, "no session bus: socket missing" }, failed { Status::failed, "Timeout" };
        const ApplicationCall plain = ApplicationCall::activate(), crop = ApplicationCall::action("crop");
        const QString noDisplay = "Scrapwick needs a graphical desktop";
        const struct {
            const char* name;
            ApplicationCall request;
            std::optional<QString> displayProblem;
            QList<ApplicationBus::Result> claims, forwards;
            StartDecision expected;
            int claimed, forwarded;
        } cases[] = {
            // The holder quit between our claim and our call.
            { "holder just quit", crop, {}, { taken, done }, { gone }, { true, 0, {} }, 2, 1 },
            { "holder keeps changing", plain, {}, { taken, taken, taken }, { gone, gone, gone },
                { false, 1, "Scrapwick: the running instance keeps coming and going" }, 3, 3 },
            { "holder does not answer", crop, {}, { taken }, { failed },
                { false, 1, "Scrapwick: the running instance did not take the request (Timeout)" }, 1, 1 },
            { "no bus, plain start", plain, {}, { noBus }, {}, { true, 0, {} }, 1, 0 },
            { "bus misbehaves", plain, {}, { failed }, {},
                { true, 0,
                    "Scrapwick: cannot take its name on the session bus (Timeout); running this one on its own" },
                1, 0 },
            { "no display, hands over", crop, noDisplay, {}, { done }, { false, 0, {} }, 0, 1 },
            { "no display, nothing running", crop, noDisplay, {}, { gone }, { false, 1, noDisplay }, 0, 1 },
        };
        const auto describe = [](const StartDecision& decision, int claims, qsizetype forwards) {
            return QString::asprintf(": runHere %d, exit %d, \"%s\", %d claims, %lld forwards", decision.runHere,
                decision.exitCode, qUtf8Printable(decision.message), claims, qlonglong(forwards));
        };
        for (const auto& c : cases) {
            ScriptedBus bus;
            bus.claims = c.claims;
            bus.forwards = c.forwards;
            const StartDecision decision = InstanceStartup::decide(bus, c.request, c.displayProblem);
            QCOMPARE(c.name + describe(decision, bus.claimed, bus.forwarded.size()),
                c.name + describe(c.expected, c.claimed, c.forwarded));
            QCOMPARE(bus.forwarded.count(c.request), bus.forwarded.size());
        }
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
