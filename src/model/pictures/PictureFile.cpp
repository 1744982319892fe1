#include "model/pictures/PictureFile.h"

#include "model/pictures/PictureFileCheck.h"
#include "platform/FileReader.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxUnmappedSize = 64 << 20;
} // namespace

PictureFile::PictureFile(const QString &path) : mFile(path)
{
    // Only a regular file, checked before it is opened: a FIFO or a device could block or never
    // end. The reason is the system's own ("Permission denied", "is a folder").
    // Built-in pictures (":/front1.jpg") are compiled in.
    if (const FileResult readable =
            path.startsWith(u":/"_s) ? FileResult::success() : FileReader::checkReadable(path);
        !readable.ok) {
        mError = readable.error;
        return;
    }
    if (!mFile.open(QIODevice::ReadOnly)) {
        mError = mFile.errorString();
        return;
    }
    if (mFile.size() == 0) {
        mError = u"the file is empty"_s;
        return;
    }
    if ((mMapped = mFile.map(0, mFile.size()))) {
        mData = QByteArrayView(reinterpret_cast<const char *>(mMapped), mFile.size());
    } else if (mFile.size() <= kMaxUnmappedSize) {
        mRead = mFile.readAll();
        mData = mRead;
    } else {
        mError = mFile.errorString();
        return;
    }
    mError = PictureFileCheck::problem(mData);
}

PictureFile::~PictureFile()
{
    if (mMapped)
        mFile.unmap(mMapped);
}
