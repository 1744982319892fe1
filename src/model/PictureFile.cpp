/*
 * Opens a picture file and exposes its whole content as one view, mapped where possible and
 * otherwise read into memory up to 64 MiB. The constructor stops at the first failure with the
 * reason in mError; only content that was obtained reaches PictureFileCheck.
 */
#include "model/PictureFile.h"

#include "model/PictureFileCheck.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMaxUnmappedSize = 64 << 20;
} // namespace

PictureFile::PictureFile(const QString &path) : mFile(path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        mError = info.exists() ? u"not a plain file"_s : u"no such file"_s;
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
        // mData only points into mRead, which must stay unchanged while the view is in use.
        mData = mRead;
    } else {
        mError = mFile.errorString();
        return;
    }
    mError = PictureFileCheck::problem(mData);
}

// Views of mapped data end with this object.
PictureFile::~PictureFile()
{
    if (mMapped)
        mFile.unmap(mMapped);
}
