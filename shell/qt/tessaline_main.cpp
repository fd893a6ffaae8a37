// tessaline [--port N | --device PATH] [--data-dir DIR] [--cd-device PATH] [--no-splash] [--help] [--version]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include "platform/alsa_pcm_player.h"
#include "platform/pc_cd_audio.h"
#include "platform/clock.h"
#include "platform/posix_serial_port.h"
#include "platform/qt_settings.h"
#include "shell/qt/main_bar_accessible.h"
#include "shell/qt/main_frame.h"
#include "shell/qt/platform_choice.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/tessaline_app.h"
#include "shell/app_settings.h"
#include "shell/strings.h"

#ifndef TESSALINE_VERSION
#define TESSALINE_VERSION "0.0.0"
#endif

namespace {

const char kUsage[] =
    "usage: tessaline [--port N | --device PATH] [--data-dir DIR] [--cd-device PATH] [--no-splash] [--help] [--version]\n\n"
    "  --port N        serial port 1 to 4 (COM1..COM4; default: the port in the settings)\n"
    "  --device PATH   device path to open instead of the port's configured path\n"
    "  --data-dir DIR  the program folder with the title databases (default: the settings' AppPath,\n"
    "                  $XDG_DATA_HOME/Tessaline)\n"
    "  --cd-device PATH the PC's CD-ROM drive to use, a .cue disc image, or audio files\n"
    "                  (a folder, an .m3u playlist or a cue sheet with its audio file)\n"
    "  --no-splash     start without the splash window\n"
    "  --help          this text\n"
    "  --version       the program's version\n";

// A signal to end (SIGTERM at logout, SIGINT, SIGHUP) becomes a close of the main bar, so the
// program ends as it does from the Quit key: settings written, the link said off.
int g_signalPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char b = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &b, 1);
}

int Usage(const std::string& text) {
    std::fprintf(stderr, "tessaline: %s\n%s", text.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("tessaline %s\n", TESSALINE_VERSION);
            return 0;
        } else if (a == "--port") {
            if (!value(v)) return Usage("--port needs a value");
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (*end || n < 1 || n > 4) return Usage("--port takes a number from 1 to 4");
            opt.nPort = static_cast<int>(n);
        } else if (a == "--device") {
            if (!value(opt.strDevice) || opt.strDevice.empty()) return Usage("--device needs a value");
        } else if (a == "--data-dir") {
            if (!value(opt.strDataDir) || opt.strDataDir.empty()) return Usage("--data-dir needs a value");
        } else if (a == "--cd-device") {
            if (!value(opt.strCdDevice) || opt.strCdDevice.empty()) return Usage("--cd-device needs a value");
        } else if (a == "--no-splash") {
            opt.bSplash = false;
        } else {
            return Usage("unknown option " + a);
        }
    }

    const std::string note = ChooseQtPlatform();
    QApplication app(argc, argv);
    InstallMainBarAccessibility();  // before any window, so that a screen reader never sees the bar as a plain widget
    QApplication::setOrganizationName(QStringLiteral("Veltrane Corporation"));
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALINE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessaline"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!note.empty()) std::fprintf(stderr, "tessaline: %s\n", note.c_str());

    // One running copy. A lock that cannot even be made does not keep the program from running.
    CSingleInstance instance;
    if (!instance.Acquire()) {
        if (instance.Error().empty()) {
            const MessageBoxRequest box = AlreadyRunningBox();
            QMessageBox::warning(nullptr, QString::fromStdString(box.strCaption), QString::fromStdString(box.strText));
            return 1;
        }
        std::fprintf(stderr, "tessaline: %s\n", instance.Error().c_str());
    }

    SteadyClock clock;
    PosixSerialPort port;
    QtSettings settings;
    QtSettings machine(QtSettings::Scope::Machine);
    // The PC's drive: a CD through its cable or read digitally (the settings' CdPlayback), or
    // the PC's audio files; what the program reads itself plays through the sound card.
    PcCdAudio drive;
    drive.SetPlayer(std::make_unique<AlsaPcmPlayer>());
    drive.SetPlayback(LoadCdPlayback(settings));
    AppServices services;
    services.pClock = &clock;
    services.pPort = &port;
    services.pSettings = &settings;
    services.pMachineSettings = &machine;
    services.pCdDrive = &drive;

    int status = 0;
    {
        CCorvinetApp tessaline(services, opt);
        bool quit = false;
        tessaline.onQuit = [&quit] {
            quit = true;
            QApplication::quit();
        };
        std::unique_ptr<QSocketNotifier> ending;
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
            ending = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
            QObject::connect(ending.get(), &QSocketNotifier::activated, [&tessaline, &quit] {
                char b;
                [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &b, 1);
                if (tessaline.Frame()) tessaline.Frame()->close();
                else quit = true;
            });
            struct sigaction sa = {};
            sa.sa_handler = OnEndSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
        }
        const StartupEnd end = tessaline.Start();
        // A close asked for during start-up has been carried out once start-up let go.
        if (end == StartupEnd::Running) status = quit ? 0 : app.exec();
        else status = end == StartupEnd::Quit ? 0 : 1;
        tessaline.Shutdown();
    }
    instance.Release();
    return status;
}
