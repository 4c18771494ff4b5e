#include "Laybook/update/LinkedFilesUpdate.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/RegularFile.h"
#include "KivCore/windows/MainWindow.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/commands/MarkerInfoCommand.h"
#include "Laybook/commands/SimilarCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/placement/Compaction_Filet.h"
#include "Laybook/update/LinkedPatternReader_p.h"
#include "Laybook/update/PatternStyles.h"
#include "Laybook/update/ProtectedFileOpenDialog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QUndoStack>
#include <QVector>

#include <exception>
#include <memory>

namespace KivSystem {

namespace {

// The states of the link check, one per style.
constexpr short kNonLie = 0;
constexpr short kModifie = 1;
constexpr short kAJour = 2;
constexpr short kADelier = -1;

short Nombre_Styles(CDbMarkerDrawing const& drawing)
{
    return drawing.Get_Styles() != nullptr ? static_cast<short>(drawing.Get_Styles()->size()) : short(0);
}

QString Chemin_Link(CDbStyleObject* style)
{
    QString path;
    style->Avoir_LinkFile(&path);
    return path;
}

// The file's last modification in the stored form; 0 when it cannot be had.
unsigned long Date_Fichier(QString const& path)
{
    QDateTime const modified = QFileInfo(path).lastModified();
    return modified.isValid() ? static_cast<quint32>(modified.toSecsSinceEpoch()) : 0UL;
}

// What the password dialog is shown: the file's first line, the whole file when it
// has no line feed.
QString Premiere_Ligne(QByteArray const& raw)
{
    qsizetype const end = raw.indexOf('\n');
    return QString::fromLatin1(end < 0 ? raw : raw.left(end));
}

QWidget* Parent_Des_Dialogues()
{
    MainWindow* const window = KivApplication::instance()->mainWindow();
    return window != nullptr ? window->centralWidget() : nullptr;
}

// A file that cannot be read at all is named to the user, once: nothing else spoke.
void Fichier_Illisible(QString const& path)
{
    KivApplication::instance()->displayError(
        appText("Cannot open the linked pattern file.\n\nFile:        %1").arg(QFileInfo(path).fileName()),
        QString());
}

struct Drapeaux_Lecture
{
    bool nidIndefini = false;
    bool aucunePiece = false;
    bool desizing = false;
    bool autreNombreTailles = false;
    bool aucunTissu = false;
    bool nonConvertible = false;
};

// The first refusal that holds, in the order the user is told; null when none.
char const* Texte_Refus(Drapeaux_Lecture const& d)
{
    if (d.desizing)
        return "Cannot link this file, because it contains a temporary desizing.\n\nFile:        %1";
    if (d.aucunePiece)
        return "Cannot link this file, because there is no piece.\n\nFile:        %1";
    if (d.nidIndefini)
        return "Cannot link this file, because the grading nest is not defined.\n\nFile:        %1";
    if (d.autreNombreTailles)
        return "Cannot link this file, because the number of sizes is different.\n\nFile:        %1";
    if (d.aucunTissu)
        return "Cannot link this file, because it has no common fabric.\n\nFile:        %1";
    if (d.nonConvertible)
        return "Can only link with Pattern files from version 4.0 to the current version.\n\nFile:        %1";
    return nullptr;
}

// The style takes the file's nest, its breakdowns the nest's size names and numbers,
// the placed sizes are renumbered and its pieces follow those read.
void Mettre_A_Jour_Style(CDbMarkerDrawing* drawing, short s, t_Gradation* nest, CDbPiecesObjectTable* pieces)
{
    CDbStyleObject* const style = drawing->Avoir_Style(static_cast<short>(s - 1));
    style->Set_Grading_Style(new t_Gradation(nest));
    for (short k = 0; k < style->Get_Nb_LGL(); ++k) {
        short const sizes = style->Get_Nb_Grandeurs_Style_L_BreakDowns(k);
        for (short j = 0; j < sizes; ++j) {
            QString name;
            nest->Get_Appellation(j, name);
            style->Set_Appellation_Grandeur_L_BreakDowns(k, j, name);
            style->Set_Numero_Grandeur_L_BreakDowns(k, j, nest->Get_Numero_Grandeur(j));
        }
    }
    Asservir_Tailles_Pieces_Marker(drawing, s);
    SimilarCommand::Asservir_Document_Mk_Style_KIV(drawing, s, nest, pieces);
}

// Step 8 changes a copy of the model that has taken the original's place, so a failure
// half-way brings the original back whole. A success frees the original: the commands
// on the undo stack may hold its groups and pieces, so the stack goes first.
void Mettre_A_Jour_Style_Par_Echange(CDbMarkerDrawing* drawing, short s, t_Gradation* nest,
                                     CDbPiecesObjectTable* pieces)
{
    std::unique_ptr<CDbMarkerDrawing> original = Copie_Du_Modele(*drawing);
    drawing->Echanger_Modele(*original);
    try {
        Mettre_A_Jour_Style(drawing, s, nest, pieces);
    } catch (...) {
        drawing->Echanger_Modele(*original);
        throw;
    }
    if (drawing->Undo_Stack)
        drawing->Undo_Stack->clear();
    original.reset();
}

} // namespace

bool CDbMarkerDrawing::Link_Existe_Dans_Document()
{
    short const count = Nombre_Styles(*this);
    for (short s = 0; s < count; ++s) {
        CDbStyleObject* const style = Avoir_Style(s);
        if (style->Est_Linked() && !Chemin_Link(style).isEmpty())
            return true;
    }
    return false;
}

void CDbMarkerDrawing::Defaire_Links_Existant_Dans_Document()
{
    short const count = Nombre_Styles(*this);
    for (short s = 0; s < count; ++s) {
        CDbStyleObject* const style = Avoir_Style(s);
        if (style->Est_Linked() && !Chemin_Link(style).isEmpty())
            style->UnLink_Info();
    }
}

bool CDbMarkerDrawing::Update_Si_Linked_Document_Mk()
{
    if (Pattern_Refresh != nullptr || Est_Document_Hybride() || Links_Desactives)
        return false;
    short const count = Nombre_Styles(*this);
    QVector<short> states(count, kNonLie);
    for (short s = 0; s < count; ++s) {
        CDbStyleObject* const style = Avoir_Style(s);
        if (!style->Est_Linked())
            continue;
        QString const path = Chemin_Link(style);
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            states[s] = kADelier;
            continue;
        }
        unsigned long const stored = style->Date_Modif_Link_Info();
        states[s] = stored == 0 || stored != Date_Fichier(path) ? kModifie : kAJour;
    }
    KivApplication* const app = KivApplication::instance();
    if (states.contains(kADelier))
        app->displayError(
            appText("Some linked pattern files could not be located. The related links will be removed."), QString());

    bool result = false;
    if (states.contains(kModifie)) {
        bool update = true;
        if (Links != nullptr && Links->Avec_Alerte) {
            int const answer = app->confirmContinue(
                appText("Some linked Pattern files were modified. Do you want to update the marker?\nWARNING: Notch "
                        "conversion and links in plaid and stripes on the fabric\nsimulation area might be lost."),
                appText("Links"), appText("Update"), appText("No, Unlink"), QString(), nullptr);
            update = answer == 0;
        }
        short after = kADelier;
        if (update) {
            after = Update_Link_File(Links == nullptr || Links->Expand_Compact) ? kAJour : kADelier;
            result = true;
        }
        for (short& state : states) {
            if (state == kModifie)
                state = after;
        }
    }

    // The update keeps the styles where they stand, in number and order.
    for (short s = 0; s < count && s < Nombre_Styles(*this); ++s) {
        if (states[s] != kADelier)
            continue;
        CDbStyleObject* const style = Avoir_Style(s);
        style->Set_FileLink_Info(QString());
        states[s] = kNonLie;
        style->UnLink_Info();
        ++Compteur_Modifications;
    }
    return result;
}

bool CDbMarkerDrawing::Update_Link_File(bool expandCompact)
{
    bool tried = false;
    bool applied = false;
    for (short s = 1; s <= Nombre_Styles(*this); ++s) {
        // Fetched again for every style: a style updated before took a new model.
        CDbStyleObject* style = Avoir_Style(static_cast<short>(s - 1));
        QString const path = Chemin_Link(style);
        if (path.isEmpty() || !style->Est_Linked())
            continue;
        unsigned long const date = Date_Fichier(path);
        unsigned long const stored = style->Date_Modif_Link_Info();
        if (stored != 0 && stored == date)
            continue;

        // The file is read once, without blocking on what is not a regular file; the
        // password is tried on those bytes.
        QByteArray raw;
        if (readRegularFile(path, kPatternFileByteLimit, &raw) != RegularFileRead::Read) {
            Fichier_Illisible(path);
            return false;
        }
        QString const headerLine = Premiere_Ligne(raw);
        QString password = style->getLinkedFilePassword();
        QByteArray body;
        if (!Detail::unwrapMarkerBytes(raw, password, wholeFileKey(), &body)) {
            if (!ProtectedFileOpenDialog::getFilePassword(password, path, headerLine, Parent_Des_Dialogues()))
                return false;
            if (!Detail::unwrapMarkerBytes(raw, password, wholeFileKey(), &body)) {
                Fichier_Illisible(path);
                return false;
            }
        }
        if (!password.isEmpty())
            style->setLinkedFilePassword(password);

        t_Gradation* nest = nullptr;
        CDbPiecesObjectTable pieces;
        // Whatever happens to the style, what was read goes with this pass.
        struct Lecture
        {
            t_Gradation*& nest;
            CDbPiecesObjectTable& pieces;
            ~Lecture()
            {
                pieces.clearContents();
                if (nest != nullptr)
                    Detruire_Gradation(&nest);
            }
        } const lecture{nest, pieces};
        Drapeaux_Lecture flags;
        bool raised = false;
        try {
            if (!Lecture_De_Pieces_Linked_Pattern(this, s, false, path, &nest, &pieces, &flags.nidIndefini,
                                                  &flags.aucunePiece, &flags.desizing, &flags.autreNombreTailles,
                                                  &flags.aucunTissu, &flags.nonConvertible, password))
                // The reader has shown what was wrong with the header.
                return false;
        } catch (std::exception const& e) {
            raised = true;
            showPatternStylesError(&e);
        } catch (...) {
            raised = true;
            showPatternStylesError(nullptr);
        }
        tried = true;
        if (raised)
            continue;
        if (char const* refusal = Texte_Refus(flags)) {
            KivApplication::instance()->displayWarning(appText(refusal).arg(QFileInfo(path).fileName()), QString());
            continue;
        }
        try {
            Mettre_A_Jour_Style_Par_Echange(this, s, nest, &pieces);
        } catch (std::exception const& e) {
            showPatternStylesError(&e);
            continue;
        } catch (...) {
            showPatternStylesError(nullptr);
            continue;
        }
        style = Avoir_Style(static_cast<short>(s - 1));
        style->Set_Date_Modif_Link_Info(date);
        applied = true;
    }

    // Only a style that took its file changed pieces: a pass that updated none moves
    // nothing, and marks the overlaps as the pass without compaction does.
    Tester_Et_Enlever_Overlaps_Si_Requis(this, expandCompact && applied);
    short err = 0;
    short layer = 0;
    Document_Est_En_Mode_Mono_Layer(&err, &layer);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid layer of file.");
    Regenerer_Liste_Display(layer, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot show the list of regeneration.");
    return !tried || applied;
}

void Asservir_Tailles_Pieces_Marker(CDbMarkerDrawing* drawing, short s)
{
    KIV_ASSERT(drawing != nullptr);
    short err = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid layers.");
    t_Gradation const* const nest = drawing->Avoir_Style(static_cast<short>(s - 1))->Get_Grading_Style();
    KIV_ASSERT(nest != nullptr);
    short const sizes = nest->Nid_Nb_Grandeurs();
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        for (short l = 1; l <= layers; ++l) {
            for (CDbGrPolysObject* g = fabric->Get_Liste_Groupes_A_Placer(l); g != nullptr; g = g->Suivant) {
                for (CDbPolygone* polygon = g->Premier_Poly; polygon != nullptr; polygon = polygon->Poly_Suivant) {
                    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &err);
                    if (err != 0 || piece == nullptr)
                        KIV_FAIL("Unexpected error:invalid index according to the search.");
                    if (piece->Get_No_Style_Piece() != s)
                        continue;
                    short missing = 0;
                    short const p = piece->Trouve_Piece_Index_Grandeur(
                        polygon->No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), &missing);
                    // A number the piece lacks, or a position the nest does not reach,
                    // has no new number to take.
                    if (missing == 0 && p >= 1 && p <= sizes)
                        polygon->No_Grandeur = nest->Get_Numero_Grandeur(static_cast<short>(p - 1));
                }
            }
        }
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            if (piece->Get_No_Style_Piece() != s)
                continue;
            CDbPieceGrandeurObjectsTable& records = piece->Get_Liste_De_Grandeurs_Piece();
            for (short i = 1; i <= records.size() && i <= sizes; ++i) {
                if (CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(i))
                    record->No_Grandeur = nest->Get_Numero_Grandeur(static_cast<short>(i - 1));
            }
        }
    }
}

void Tester_Et_Enlever_Overlaps_Si_Requis(CDbMarkerDrawing* drawing, bool expandCompact)
{
    KIV_ASSERT(drawing != nullptr);
    short err = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error:invalid layers.");
    // No step records the compaction, and the steps before it name groups it moves:
    // an undo of one would lay its groups back over pieces moved since. The history
    // goes before anything moves.
    if (expandCompact && drawing->Undo_Stack)
        drawing->Undo_Stack->clear();
    bool refused = false;
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        for (short l = 1; l <= layers; ++l) {
            fabric->Recalculer_Longueur_Du_Layer(l, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error:fail to update the length of the layer.");
            Annuler_Selection_Layer(drawing, fabric, l, false);
            refused = Compacter_Ou_Marquer_Layer(drawing, fabric, l, expandCompact, &err) || refused;
            if (err != 0)
                KIV_FAIL("Unexpected error:fail to expand collapse and methods.");
        }
    }
    if (refused)
        Avertir_Compaction_Refusee("QCoreApplication");
}

} // namespace KivSystem
