/*
 * Makes an anonymous memory file whose single descriptor serves both the QFile that writes it and
 * the path that readers open.
 */
#include "platform/MemoryFile.h"

#include "platform/FileReader.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

MemoryFile::MemoryFile(const char *name)
{
    mFd = ::memfd_create(name, MFD_CLOEXEC);
    if (mFd < 0) {
        mError = FileReader::describeError(errno);
        return;
    }
    // Unbuffered, so written bytes are visible through path() without a flush; DontCloseHandle
    // leaves closing mFd to this class.
    if (!mFile.open(mFd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFile::DontCloseHandle)) {
        mError = mFile.errorString();
        ::close(mFd);
        mFd = -1;
    }
}

MemoryFile::~MemoryFile()
{
    mFile.close();
    if (mFd >= 0)
        ::close(mFd);
}

QString MemoryFile::path() const
{
    return mFd >= 0 ? u"/proc/self/fd/%1"_s.arg(mFd) : QString();
}
