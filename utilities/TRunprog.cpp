#include "utilities/TRunprog.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int ChunkSize = 65536;
// How long the streams may stay open once the child itself has ended (a program it started in the
// background may have kept them); what arrived by then is kept.
constexpr int StreamGraceMs = 1000;

qint64 nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString shown(const QString &argument)
{
    return argument.isEmpty() || argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument;
}

// Blocks SIGPIPE on this thread for the life of the object, so that a child that stops reading its
// input makes a write fail with EPIPE instead of ending the host program; a SIGPIPE raised meanwhile
// is taken off before the old mask returns.
class SigpipeBlock {
public:
    SigpipeBlock()
    {
        sigemptyset(&pipeOnly_);
        sigaddset(&pipeOnly_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly_, &original_);
    }
    ~SigpipeBlock()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec zero{};
            sigtimedwait(&pipeOnly_, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &original_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock &) = delete;
    SigpipeBlock &operator=(const SigpipeBlock &) = delete;

    const sigset_t &original() const { return original_; }

private:
    sigset_t pipeOnly_;
    sigset_t original_;
    bool wasPending_ = false;
};

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

TRunprog::TRunprog(int timeLimitMs)
    : timeLimitMs_(timeLimitMs)
{
}

TRunprog::~TRunprog()
{
    CloseAllHandles();
    if (child_ != -1)
        EndChild();
}

int TRunprog::Execute(const QString &program, const QStringList &arguments, const PollCallback &callback)
{
    output_.clear();
    error_.clear();
    written_ = 0;
    exitCode_ = -1;
    stoppedByCallback_ = false;
    waitFailed_ = false;
    commandLine_ = shown(program);
    for (const QString &argument : arguments)
        commandLine_ += QLatin1Char(' ') + shown(argument);

    if (!CreatePipes()) {
        CloseAllHandles();
        return PipesFailed;
    }
    const SigpipeBlock sigpipeBlock;
    if (!StartProcess(program, arguments)) {
        CloseAllHandles();
        return StartFailed;
    }
    // The child holds its own ends now; closing ours lets each stream end when the child closes it.
    CloseHandle(outWrite_);
    CloseHandle(inRead_);
    CloseHandle(errWrite_);
    if (input_.isEmpty())
        CloseHandle(inWrite_);

    const qint64 deadline = nowMs() + timeLimitMs_;
    const bool inTime = PumpStreams(callback, deadline);
    CloseAllHandles();

    int result = Ended;
    const int waitMs = !inTime ? 0 : callback ? int(std::max<qint64>(0, deadline - nowMs())) : ExitWaitMs;
    if (child_ != -1 && !WaitForExit(waitMs)) {
        EndChild();
        result = waitFailed_ ? WaitFailed : StillRunning;
    } else if (waitFailed_) {
        result = WaitFailed;
    } else if (callback) {
        result = stoppedByCallback_ ? 0 : exitCode_;
    }
    return result;
}

bool TRunprog::CreatePipes()
{
    int out[2], in[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    outRead_ = out[0];
    outWrite_ = out[1];
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    inRead_ = in[0];
    inWrite_ = in[1];
    if (pipe2(err, O_CLOEXEC) != 0)
        return false;
    errRead_ = err[0];
    errWrite_ = err[1];
    for (int fd : {outRead_, inWrite_, errRead_})
        if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
            return false;
    return true;
}

bool TRunprog::StartProcess(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead_, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outWrite_, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite_, STDERR_FILENO);

    // The child starts with the caller's signal mask (not the one blocking SIGPIPE here) and with
    // SIGPIPE at its default, as a program started from a desktop would.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    sigdelset(&mask, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Its own process group, so that ending it also ends what it started in the foreground.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, storage.front().constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    child_ = pid;
    return true;
}

bool TRunprog::PumpStreams(const PollCallback &callback, qint64 deadlineMs)
{
    qint64 childEndedAt = -1;
    for (;;) {
        if (callback && !stoppedByCallback_ && callback(*this) == 1) {
            if (child_ > 0)
                kill(-child_, SIGKILL);
            stoppedByCallback_ = true;
        }
        if (outRead_ == -1 && errRead_ == -1)
            return true;
        if (childEndedAt < 0 && WaitForExit(0))
            childEndedAt = nowMs();
        const qint64 now = nowMs();
        if (childEndedAt >= 0 && now - childEndedAt >= StreamGraceMs)
            return true;
        if (now >= deadlineMs)
            return false;

        pollfd fds[3];
        int count = 0;
        for (int fd : {inWrite_, outRead_, errRead_}) {
            if (fd != -1)
                fds[count++] = pollfd{fd, short(fd == inWrite_ ? POLLOUT : POLLIN), 0};
        }
        const int sliceMs = callback || childEndedAt >= 0 ? 10 : 100;
        const int timeout = int(std::min<qint64>(deadlineMs - now, sliceMs));
        if (poll(fds, nfds_t(count), timeout) < 0 && errno != EINTR)
            return false;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == inWrite_)
                WriteInput();
            else if (fds[i].fd == outRead_)
                ReadAvailable(outRead_, output_);
            else if (fds[i].fd == errRead_)
                ReadAvailable(errRead_, error_);
        }
    }
}

bool TRunprog::ReadAvailable(int &fd, QByteArray &into)
{
    char buffer[ChunkSize];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The end of the stream, or a read error that ends it; what was read stays.
        CloseHandle(fd);
        return false;
    }
}

void TRunprog::WriteInput()
{
    while (inWrite_ != -1 && written_ < input_.size()) {
        const size_t size = size_t(std::min<qsizetype>(input_.size() - written_, ChunkSize));
        const ssize_t n = write(inWrite_, input_.constData() + written_, size);
        if (n > 0) {
            written_ += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The child stopped reading: the rest of the input is dropped.
        break;
    }
    CloseHandle(inWrite_);
}

bool TRunprog::WaitForExit(int ms)
{
    if (child_ == -1)
        return true;
    const qint64 until = nowMs() + ms;
    for (;;) {
        int status = 0;
        const pid_t rc = waitpid(child_, &status, WNOHANG);
        if (rc == child_) {
            exitCode_ = exitCodeOf(status);
            child_ = -1;
            return true;
        }
        if (rc < 0 && errno != EINTR) {
            waitFailed_ = true;
            child_ = -1;
            return false;
        }
        if (nowMs() >= until)
            return false;
        const timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

void TRunprog::EndChild()
{
    if (child_ <= 0)
        return;
    kill(-child_, SIGKILL);
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

void TRunprog::CloseHandle(int &fd)
{
    if (fd != -1) {
        close(fd);
        fd = -1;
    }
}

void TRunprog::CloseAllHandles()
{
    for (int *fd : {&outRead_, &outWrite_, &inRead_, &inWrite_, &errRead_, &errWrite_})
        CloseHandle(*fd);
}
