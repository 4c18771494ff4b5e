/*
 * Redirects a printer's PDF output into an anonymous memory file, then copies the finished bytes
 * to the real target through a SaveFile. The calls run attach(), painting, commit(); detach()
 * undoes the redirection and is also the last step of commit() and the destructor. A non-null
 * mSave marks the attached state, during which mMemory is an open descriptor.
 */
#include "Laybook/render/PdfSpool.h"

#include "KivCore/core/SaveFile.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QPrinter>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace KivSystem {

namespace {

// The engine writes its trailer last: a PDF without it lost its end on the way (a
// write into memory refused, at a file-size limit for one).
constexpr char kTrailerEnd[] = "%%EOF\n";

} // namespace

PdfSpool::PdfSpool(QPrinter* printer) : mPrinter(printer)
{
    if (printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat)
        mTarget = printer->outputFileName();
}

PdfSpool::~PdfSpool()
{
    detach();
}

bool PdfSpool::attach()
{
    mError.clear();
    if (mTarget.isEmpty())
        return true;
    // A second attach() drops the earlier spool here; otherwise its descriptor would leak when
    // mMemory is overwritten.
    detach();
    mSave = std::make_unique<SaveFile>(mTarget);
    if (!mSave->open()) {
        mError = mSave->errorString();
        mSave.reset();
        return false;
    }
    mMemory = ::memfd_create("kiv-print", MFD_CLOEXEC);
    if (mMemory < 0) {
        mError = QStringLiteral("%1: %2").arg(QCoreApplication::translate("KivSystem::PdfSpool", "Cannot hold the PDF in memory"), qt_error_string(errno));
        mSave.reset();
        return false;
    }
    // The engine opens the file by its name; this one names the memory.
    mPrinter->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(mMemory));
    return true;
}

QString PdfSpool::commit()
{
    if (mTarget.isEmpty() || mSave == nullptr)
        return QString();
    QString failure;
    // The array is 7 bytes with its closing NUL, so the tail is 6 bytes.
    const qint64 tail = qint64(sizeof kTrailerEnd - 1);
    struct stat status{};
    // MAP_FAILED doubles as "nothing mapped": it survives a failed fstat, a file under 6 bytes or
    // a failed mmap, and skips the block below. The size test also keeps last(tail) within the
    // view.
    void* bytes = MAP_FAILED;
    if (::fstat(mMemory, &status) != 0)
        failure = qt_error_string(errno);
    else if (status.st_size < tail)
        failure = QCoreApplication::translate("KivSystem::PdfSpool", "The print job did not write the whole PDF");
    else if ((bytes = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, mMemory, 0)) == MAP_FAILED)
        failure = qt_error_string(errno);
    if (bytes != MAP_FAILED) {
        const QByteArrayView pdf(static_cast<char const*>(bytes), status.st_size);
        if (pdf.last(tail) != QByteArrayView(kTrailerEnd))
            failure = QCoreApplication::translate("KivSystem::PdfSpool", "The print job did not write the whole PDF");
        else
            failure = writeAndCommit(*mSave, {pdf});
        ::munmap(bytes, size_t(status.st_size));
    }
    detach();
    return failure;
}

void PdfSpool::detach()
{
    if (mSave == nullptr)
        return;
    // mSave is cleared first, so a repeated call returns early and cannot close the descriptor
    // twice.
    mSave.reset();
    ::close(mMemory);
    mMemory = -1;
    mPrinter->setOutputFileName(mTarget);
}

} // namespace KivSystem
