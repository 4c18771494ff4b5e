/*
 * Mirrors one placed group, or the current piece of the chart, as an undoable step. Symmety asks
 * whether the mirror is allowed before it touches the group, then photographs, mirrors, slides and
 * lists it, so that undo and redo can trade it with its clone. SymmetyTable notes the number of
 * the operation instead, and undo and redo run that operation again.
 */
#include "Laybook/commands/SymmetyCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/RotateCommand.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/support/LibStrings.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

// Chart operations: mirror about X, mirror about Y; each undoes itself.
constexpr short k_Charte_Sym_X = 1;
constexpr short k_Charte_Sym_Y = 3;

void Avertir_Symetrie_Refusee(short reason)
{
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    // A reason outside the table leaves this text empty, so the warning still appears with its
    // general sentence alone.
    QString const why = reason >= 0 && static_cast<std::size_t>(reason) < strCMessageCourt.size()
        ? LIB_Avoir_Texte(strCMessageCourt, reason)
        : QString();
    application->displayWarning(
        QCoreApplication::translate("KivSystem::CSymmetyCommand", "Cannot apply symmetry.%1").arg(why, 0, QLatin1Char(' ')),
        QString(), nullptr);
}

void Rejouer_Charte(CSymmetyCommand const& command, short operation)
{
    boost::shared_ptr<Document> const document = command.document();
    if (document && document->drawing())
        Operer_Charte_Courante(document->drawing().get(), operation);
}

} // namespace

CSymmetyCommand::CSymmetyCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Symmetry"));
}

void CSymmetyCommand::redo()
{
    runGuarded([this] {
        if (!Groupes_Modifies.isEmpty() && Groupes_Modifies.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Groupes_Modifies.first()));
        if (Operation_Charte != 0) {
            // The push's redo follows the mirror SymmetyTable made.
            if (Charte_Premier_Redo)
                Charte_Premier_Redo = false;
            else
                Rejouer_Charte(*this, Operation_Charte);
        }
    });
    CMarkerUndoRedoCommand::redo();
}

// Traced on a chart mirror: SymmetyTable mirrors once, the push's redo only clears the flag, undo
// mirrors a second time and the piece is back, and the next redo mirrors a third time. Undo
// therefore needs no test of the flag.
void CSymmetyCommand::undo()
{
    runGuarded([this] {
        if (!Clones.isEmpty() && Clones.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Clones.first()));
        if (Operation_Charte != 0)
            Rejouer_Charte(*this, Operation_Charte);
    });
    CMarkerUndoRedoCommand::undo();
}

bool CSymmetyCommand::Symmety(CDbGrPolysObject* group, bool aboutX, bool force)
{
    short section = 0;
    CDbMarkerDrawing* const drawing = Preparer_Transformation_Groupe(*this, group, &section);
    if (drawing == nullptr)
        return false;
    short err = 0;
    short reason = 0;
    bool const refused = Invalide_Sym(Tissu, group, Layer, aboutX, force, &reason, &err);
    if (err != 0)
        return false;
    if (refused) {
        if (!group->Second_Flag)
            Avertir_Symetrie_Refusee(reason);
        return false;
    }
    // Locals end in reverse order, so on a failure avant ends first, and prises then trades the
    // group back with its clone.
    Prises_De_Vue prises(*this);
    // The last argument keeps the group unlisted, so Clones is one entry longer than
    // Groupes_Modifies until the append below evens them.
    Photographier(group, false, false);
    Bloc_Lie_Avant avant(drawing, group);
    group->Sym_GrPolys(drawing, Tissu, Layer, aboutX, false, force, &err);
    if (err != 0 || !Glisser_Groupe_Transforme(drawing, Tissu, Layer, group, section))
        return false;
    avant.Garder(*this);
    Groupes_Modifies.append(group);
    return prises.Garder(true);
}

bool CSymmetyCommand::SymmetyTable(bool aboutX, bool)
{
    short const operation = aboutX ? k_Charte_Sym_X : k_Charte_Sym_Y;
    int const result = Operer_Charte_Table(*this, operation);
    // The result has three cases: 0 is a mirror that was made and must be replayed, a positive
    // value succeeds with nothing to replay, and a negative one fails.
    if (result == 0)
        Operation_Charte = operation;
    return result >= 0;
}

} // namespace KivSystem
