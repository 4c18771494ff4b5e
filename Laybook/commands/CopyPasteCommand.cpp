#include "Laybook/commands/CopyPasteCommand.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CopyPasteCommand::Copy(boost::shared_ptr<Document>)
{
    KIV_NOT_BUILT_YET();
}

void CopyPasteCommand::Cut(boost::shared_ptr<Document>)
{
    KIV_NOT_BUILT_YET();
}

void CopyPasteCommand::Paste(boost::shared_ptr<Document>, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
