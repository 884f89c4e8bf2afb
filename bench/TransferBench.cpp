// Transfers through the document stores against the same transfers done by the `curl` command (FTP, SFTP) and by
// `cp -r` (network folder): 1,000 small files and one 200 MB file, each way; and listings of 2,000 files in 50
// folders, on loopback and through a proxy that makes the round trip 50 ms: SFTP against OpenSSH's `sftp -b` doing
// `ls -l` of each folder, FTP without MLSD (vsftpd) against curl's LIST of each folder. Needs the loopback servers
// of scripts/start-test-servers (source the env file it writes); prints the ratio of each pair at the end.
#include "DelayingProxy.h"
#include "transfer/FtpStore.h"
#include "transfer/NetworkFolderStore.h"
#include "transfer/SftpStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int smallFileCount = 1000;
constexpr int listedFolderCount = 50;
constexpr int listedFileCount = 2000;
constexpr qint64 bigFileSize = 200LL << 20;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Seconds per run of each measured job, by name, for the ratios.
std::map<std::string, double>& timings()
{
    static std::map<std::string, double> all;
    return all;
}

struct Data {
    QTemporaryDir dir;
    QStringList smallNames;
    Data()
    {
        for (int i = 0; i < smallFileCount; ++i) {
            const QString name = QStringLiteral("d%1/file %2.txt").arg(i / 100).arg(i);
            smallNames << name;
            QDir().mkpath(QFileInfo(source(name)).absolutePath());
            QFile f(source(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(2048 + i, 'a' + static_cast<char>(i % 26)));
        }
        QFile big(source(QStringLiteral("big/big.bin")));
        QDir().mkpath(QFileInfo(big).absolutePath());
        if (big.open(QIODevice::WriteOnly)) {
            QByteArray block(1 << 20, 'x');
            for (qint64 done = 0; done < bigFileSize; done += block.size())
                big.write(block);
        }
    }
    QString source(const QString& name) const { return dir.filePath(QStringLiteral("src/") + name); }
    QString target(const QString& name) const { return dir.filePath(QStringLiteral("dst/") + name); }
};

Data& data()
{
    static Data d;
    return d;
}

enum class Kind { Ftp, Sftp };

// The SFTP test server with key login, its host key not set yet.
transfer::RemoteServer sftpServer()
{
    transfer::RemoteServer s;
    s.host = env("VARNEL_TEST_SFTP_HOST");
    s.port = env("VARNEL_TEST_SFTP_PORT").toInt();
    s.user = env("VARNEL_TEST_SFTP_KEY_USER");
    s.privateKeyFile = env("VARNEL_TEST_SFTP_PRIVATE_KEY");
    s.publicKeyFile = env("VARNEL_TEST_SFTP_PUBLIC_KEY");
    return s;
}

std::unique_ptr<transfer::CurlStore> makeStore(Kind kind)
{
    transfer::RemoteServer s;
    if (kind == Kind::Ftp) {
        s.host = env("VARNEL_TEST_FTP_HOST");
        s.port = env("VARNEL_TEST_FTP_PORT").toInt();
        s.user = env("VARNEL_TEST_FTP_USER");
        s.password = env("VARNEL_TEST_FTP_PASSWORD");
        return std::make_unique<transfer::FtpStore>(s);
    }
    s = sftpServer();
    s.hostKeySha256 = env("VARNEL_TEST_SFTP_HOST_KEY_SHA256");
    return std::make_unique<transfer::SftpStore>(s);
}

QString remoteFolder(Kind kind)
{
    return kind == Kind::Ftp ? QStringLiteral("/bench") : env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/bench");
}

QString remoteUrl(Kind kind, const QString& name)
{
    const QString base = kind == Kind::Ftp ? env("VARNEL_TEST_FTP_URL") + QStringLiteral("bench/")
                                           : env("VARNEL_TEST_SFTP_URL") + QStringLiteral("bench/");
    return base + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
}

bool serversRun(benchmark::State& state)
{
    if (env("VARNEL_TEST_FTP_PORT").isEmpty() || env("VARNEL_TEST_SFTP_PORT").isEmpty()) {
        state.SkipWithError("source the env file of scripts/start-test-servers first");
        return false;
    }
    return true;
}

// One curl process for all files, reusing its connection, as the store does.
void runCurl(Kind kind, const QStringList& names, bool upload)
{
    QTemporaryDir configDir;
    QFile config(configDir.filePath(QStringLiteral("curl.cfg")));
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write("silent\nshow-error\nftp-create-dirs\ncreate-dirs\n");
    if (kind == Kind::Ftp) {
        QFile netrc(configDir.filePath(QStringLiteral("netrc")));
        if (netrc.open(QIODevice::WriteOnly))
            netrc.write(
                QStringLiteral("machine %1 login %2 password %3\n")
                    .arg(env("VARNEL_TEST_FTP_HOST"), env("VARNEL_TEST_FTP_USER"), env("VARNEL_TEST_FTP_PASSWORD"))
                    .toUtf8());
        config.write(QStringLiteral("netrc-file = \"%1\"\n").arg(netrc.fileName()).toUtf8());
    } else {
        config.write(QStringLiteral("user = \"%1:\"\nkey = \"%2\"\npubkey = \"%3\"\nhostpubsha256 = \"%4\"\n")
                         .arg(env("VARNEL_TEST_SFTP_KEY_USER"), env("VARNEL_TEST_SFTP_PRIVATE_KEY"),
                              env("VARNEL_TEST_SFTP_PUBLIC_KEY"), env("VARNEL_TEST_SFTP_CURL_HOST_KEY_SHA256"))
                         .toUtf8());
    }
    for (const QString& name : names) {
        config.write(QStringLiteral("url = \"%1\"\n").arg(remoteUrl(kind, name)).toUtf8());
        if (upload)
            config.write(QStringLiteral("upload-file = \"%1\"\n").arg(data().source(name)).toUtf8());
        else
            config.write(QStringLiteral("output = \"%1\"\n").arg(data().target(name)).toUtf8());
    }
    config.close();
    QProcess::execute(QStringLiteral("curl"), {QStringLiteral("--config"), config.fileName()});
}

void runStore(Kind kind, const QStringList& names, bool upload)
{
    std::unique_ptr<transfer::CurlStore> store = makeStore(kind);
    for (const QString& name : names) {
        const QString remote = store->join(remoteFolder(kind), name);
        vn::Status done = upload ? store->upload(data().source(name), remote, QDateTime::currentDateTime())
                                 : store->download(remote, data().target(name), QDateTime::currentDateTime());
        if (!done)
            std::fprintf(stderr, "%s\n", qPrintable(done.error()));
    }
}

// Runs the reference and the store job in turns, the first one changing every round so that neither always finds
// the caches, the disk and the server as the other left them, and keeps the median time of each: one slow round
// of the loaded machine or of the Python FTP server moves neither side.
template <typename Reference, typename Store>
void measurePair(benchmark::State& state, const std::string& stem, const char* referenceName, Reference reference,
                 Store store)
{
    std::vector<double> referenceTimes;
    std::vector<double> storeTimes;
    const auto timed = [](auto& job) {
        QElapsedTimer timer;
        timer.start();
        job();
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        if (referenceTimes.size() % 2 == 0) {
            referenceTimes.push_back(timed(reference));
            storeTimes.push_back(timed(store));
        } else {
            storeTimes.push_back(timed(store));
            referenceTimes.push_back(timed(reference));
        }
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times.empty() ? 0.0 : times[times.size() / 2];
    };
    timings()[stem + " " + referenceName] = median(referenceTimes);
    timings()[stem + " store"] = median(storeTimes);
}

QStringList bigNames()
{
    return {QStringLiteral("big/big.bin")};
}

void BM_Remote(benchmark::State& state, Kind kind, bool small, bool upload)
{
    if (!serversRun(state))
        return;
    const QStringList names = small ? data().smallNames : bigNames();
    const std::string stem = std::string(kind == Kind::Ftp ? "ftp" : "sftp") + (small ? " 1000 small" : " 200 MB") +
                             (upload ? " upload" : " download");
    if (!upload) {
        // The files must be there to fetch; both jobs replace local files fetched before (as a synchronisation
        // does when documents change), not the first one alone, whichever job runs first.
        runCurl(kind, names, true);
        runCurl(kind, names, false);
    }
    measurePair(
        state, stem, "curl", [&] { runCurl(kind, names, upload); }, [&] { runStore(kind, names, upload); });
}

// Where a listing benchmark connects: the server itself, or a proxy in front of it that adds a round trip.
struct Endpoint {
    QString host;
    int port = 0;
    std::unique_ptr<DelayingProxy> proxy;
};

Endpoint endpoint(const char* hostVariable, const char* portVariable, int roundTripMs, DelayingProxy::Protocol protocol)
{
    Endpoint e;
    e.host = env(hostVariable);
    e.port = env(portVariable).toInt();
    if (roundTripMs > 0) {
        e.proxy = std::make_unique<DelayingProxy>(e.port, std::chrono::milliseconds(roundTripMs), protocol);
        e.host = QString::fromLatin1(DelayingProxy::host());
        e.port = e.proxy->port();
    }
    return e;
}

// The folders the listing benchmarks read, written straight into a server's folder: 40 files in each.
QStringList listedFolders(const QString& root)
{
    static std::map<QString, QStringList> made;
    if (auto known = made.find(root); known != made.end())
        return known->second;
    QStringList folders;
    for (int folder = 0; folder < listedFolderCount; ++folder)
        folders << QStringLiteral("bench-list/folder %1").arg(folder);
    for (int i = 0; i < listedFileCount; ++i) {
        const QString folder = root + QLatin1Char('/') + folders[i % listedFolderCount];
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/document %1.pdf").arg(i));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(100 + i, 'l'));
    }
    made[root] = folders;
    return folders;
}

// A known_hosts file naming the SFTP server's Ed25519 key for the address the client connects to.
QString knownHostsFor(const Endpoint& e, const QTemporaryDir& dir)
{
    if (!e.proxy)
        return env("VARNEL_TEST_SFTP_KNOWN_HOSTS");
    QFile known(env("VARNEL_TEST_SFTP_KNOWN_HOSTS"));
    QByteArray key;
    if (known.open(QIODevice::ReadOnly))
        key = known.readLine().trimmed().split(' ').mid(1).join(' ');
    const QString file = dir.filePath(QStringLiteral("known_hosts"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(QStringLiteral("[%1]:%2 ").arg(e.host).arg(e.port).toUtf8() + key + "\n");
    return file;
}

// One sftp process reads every folder with `ls -l`, checking the host key against a known_hosts file.
void runSftpListing(const Endpoint& e, const QString& knownHosts)
{
    QTemporaryDir batchDir;
    QFile batch(batchDir.filePath(QStringLiteral("batch")));
    if (!batch.open(QIODevice::WriteOnly))
        return;
    for (const QString& folder : listedFolders(env("VARNEL_TEST_SFTP_ROOT")))
        batch.write(QStringLiteral("ls -l \"%1/%2\"\n").arg(env("VARNEL_TEST_SFTP_ROOT"), folder).toUtf8());
    batch.close();
    QProcess sftp;
    sftp.setStandardOutputFile(QProcess::nullDevice());
    sftp.start(QStringLiteral("sftp"),
               {QStringLiteral("-q"), QStringLiteral("-b"), batch.fileName(), QStringLiteral("-P"),
                QString::number(e.port), QStringLiteral("-i"), env("VARNEL_TEST_SFTP_PRIVATE_KEY"),
                QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-o"),
                QStringLiteral("IdentitiesOnly=yes"), QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=yes"),
                QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + knownHosts,
                env("VARNEL_TEST_SFTP_KEY_USER") + QStringLiteral("@") + e.host});
    sftp.waitForFinished(-1);
}

void checkListing(const vn::Result<transfer::FileList>& listed)
{
    if (!listed)
        std::fprintf(stderr, "%s\n", qPrintable(listed.error()));
    else if (listed->size() != listedFileCount)
        std::fprintf(stderr, "listed %zu files instead of %d\n", listed->size(), listedFileCount);
}

void runStoreListing(const Endpoint& e, const QString& knownHosts)
{
    transfer::RemoteServer s = sftpServer();
    s.host = e.host;
    s.port = e.port;
    s.knownHostsFile = knownHosts;
    transfer::SftpStore store(s);
    checkListing(store.list(env("VARNEL_TEST_SFTP_ROOT") + QStringLiteral("/bench-list"), true));
}

void BM_SftpListing(benchmark::State& state, int roundTripMs)
{
    if (!serversRun(state))
        return;
    (void)listedFolders(env("VARNEL_TEST_SFTP_ROOT"));
    const Endpoint e =
        endpoint("VARNEL_TEST_SFTP_HOST", "VARNEL_TEST_SFTP_PORT", roundTripMs, DelayingProxy::Protocol::Plain);
    const QTemporaryDir dir;
    const QString knownHosts = knownHostsFor(e, dir);
    measurePair(
        state, "sftp list 2000 in 50 folders" + std::string(roundTripMs > 0 ? ", 50 ms" : ""), "sftp -b",
        [&] { runSftpListing(e, knownHosts); }, [&] { runStoreListing(e, knownHosts); });
}

// One curl process lists the folder and each folder in it with LIST, reusing its connection.
void runCurlFtpListing(const Endpoint& e)
{
    QTemporaryDir configDir;
    QFile config(configDir.filePath(QStringLiteral("curl.cfg")));
    QFile netrc(configDir.filePath(QStringLiteral("netrc")));
    if (!config.open(QIODevice::WriteOnly) || !netrc.open(QIODevice::WriteOnly))
        return;
    netrc.write(QStringLiteral("machine %1 login %2 password %3\n")
                    .arg(e.host, env("VARNEL_TEST_VSFTPD_USER"), env("VARNEL_TEST_VSFTPD_PASSWORD"))
                    .toUtf8());
    netrc.close();
    config.write(QStringLiteral("silent\nshow-error\nnetrc-file = \"%1\"\n").arg(netrc.fileName()).toUtf8());
    const QString base = QStringLiteral("ftp://%1:%2/").arg(e.host).arg(e.port);
    QStringList urls{base + QStringLiteral("bench-list/")};
    for (const QString& folder : listedFolders(env("VARNEL_TEST_VSFTPD_ROOT")))
        urls << base + QString::fromLatin1(QUrl::toPercentEncoding(folder, "/")) + QLatin1Char('/');
    for (const QString& url : urls)
        config.write(QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\n").arg(url).toUtf8());
    config.close();
    QProcess::execute(QStringLiteral("curl"), {QStringLiteral("--config"), config.fileName()});
}

void runStoreFtpListing(const Endpoint& e)
{
    transfer::RemoteServer s;
    s.host = e.host;
    s.port = e.port;
    s.user = env("VARNEL_TEST_VSFTPD_USER");
    s.password = env("VARNEL_TEST_VSFTPD_PASSWORD");
    transfer::FtpStore store(s);
    checkListing(store.list(QStringLiteral("/bench-list"), true));
}

// vsftpd offers no MLSD: the listing takes sizes from LIST and asks for the times.
void BM_FtpListing(benchmark::State& state, int roundTripMs)
{
    if (env("VARNEL_TEST_VSFTPD_PORT").isEmpty()) {
        state.SkipWithError("no vsftpd (scripts/start-test-servers as root, then source its env file)");
        return;
    }
    (void)listedFolders(env("VARNEL_TEST_VSFTPD_ROOT"));
    const Endpoint e =
        endpoint("VARNEL_TEST_VSFTPD_HOST", "VARNEL_TEST_VSFTPD_PORT", roundTripMs, DelayingProxy::Protocol::Ftp);
    measurePair(
        state, "ftp list 2000 in 50 folders, no MLSD" + std::string(roundTripMs > 0 ? ", 50 ms" : ""), "curl LIST",
        [&] { runCurlFtpListing(e); }, [&] { runStoreFtpListing(e); });
}

void BM_NetworkFolder(benchmark::State& state)
{
    const QString from = data().dir.filePath(QStringLiteral("src"));
    const QString to = data().dir.filePath(QStringLiteral("share"));
    measurePair(
        state, "network folder", "cp -r",
        [&] {
            QDir(to).removeRecursively();
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to});
        },
        [&] {
            QDir(to).removeRecursively();
            transfer::NetworkFolderStore store;
            QStringList names = data().smallNames;
            names << bigNames();
            for (const QString& name : names)
                (void)store.upload(data().source(name), store.join(to, name), QDateTime::currentDateTime());
        });
}

void registerAll()
{
    // Each benchmark runs the reference and the store in turns; its own time is that of both.
    for (Kind kind : {Kind::Ftp, Kind::Sftp})
        for (bool small : {true, false})
            for (bool upload : {true, false}) {
                const std::string name = std::string(kind == Kind::Ftp ? "Ftp" : "Sftp") + (small ? "/Small" : "/Big") +
                                         (upload ? "/Upload" : "/Download");
                benchmark::RegisterBenchmark(name.c_str(), BM_Remote, kind, small, upload)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(small ? 5 : 3)
                    ->UseRealTime();
            }
    // Listings on loopback and through a proxy that makes the round trip 50 ms.
    for (int roundTripMs : {0, 50}) {
        const std::string suffix = roundTripMs > 0 ? "/50ms" : "";
        benchmark::RegisterBenchmark(("Sftp/List" + suffix).c_str(), BM_SftpListing, roundTripMs)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(roundTripMs > 0 ? 3 : 9)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Ftp/List" + suffix).c_str(), BM_FtpListing, roundTripMs)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(roundTripMs > 0 ? 3 : 9)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("NetworkFolder", BM_NetworkFolder)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->UseRealTime();
}

void printRatios()
{
    std::printf(
        "\nstore / reference, medians of the rounds (targets: transfers <= 1.20, listings at 50 ms <= 2.00):\n");
    for (const auto& [name, seconds] : timings()) {
        const bool isStore = name.size() > 6 && name.compare(name.size() - 6, 6, " store") == 0;
        if (!isStore)
            continue;
        const std::string stem = name.substr(0, name.size() - 6);
        // The reference is the other time of the same stem.
        auto reference = timings().lower_bound(stem + " ");
        while (reference != timings().end() && (reference->first == name || reference->first.rfind(stem + " ", 0) != 0))
            ++reference;
        if (reference == timings().end() || reference->first.rfind(stem + " ", 0) != 0 || reference->second <= 0)
            continue;
        std::printf("  %-32s %7.3f s vs %7.3f s  ratio %.2f\n", stem.c_str(), seconds, reference->second,
                    seconds / reference->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vn.transfer.debug=false"));
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
