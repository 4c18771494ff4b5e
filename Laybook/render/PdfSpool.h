#pragma once

// The PDF file of a print job, held in memory while the job paints and saved in place
// of the printer's output file only once the job has ended, the way every file of the
// system is saved. The PDF engine opens its file when painting begins and reports no
// write that fails: painting straight into the file cut the earlier PDF at the start
// of the job and left a short one behind a print that answered true.

#include <QString>

#include <memory>

class QPrinter;

namespace KivSystem {

class SaveFile;

class PdfSpool
{
public:
    // Spools the printer's output when it writes a PDF file; any other printer is
    // left alone. The printer must outlive the spool.
    explicit PdfSpool(QPrinter* printer);
    // Gives the printer its file name back; painting on it must have ended.
    ~PdfSpool();
    PdfSpool(PdfSpool const&) = delete;
    PdfSpool& operator=(PdfSpool const&) = delete;

    // Before painting begins: opens the save of the file (its temporary file beside
    // it) and points the printer at memory. True at once for a printer that writes no
    // PDF file; false, with errorString(), when the job cannot start.
    bool attach();
    // Once painting has ended: saves what the job wrote in place of the file and
    // gives the printer its file name back. Empty, or why the file was not written
    // (the earlier file then stays as it was).
    QString commit();
    // Drops what the job wrote, without touching the file, and gives the printer its
    // file name back. Does nothing when not attached.
    void detach();

    QString errorString() const { return mError; }

private:
    QPrinter* mPrinter;
    QString mTarget; // empty: the printer writes no PDF file
    int mMemory = -1;
    std::unique_ptr<SaveFile> mSave;
    QString mError;
};

} // namespace KivSystem
