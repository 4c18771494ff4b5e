#include "Laybook/commands/SetLinkViewCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/MarkerInfoCommand.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/update/PieceReplacement.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <memory>
#include <utility>

namespace KivSystem {

namespace {

constexpr short kErreurPasDeTissuCourant = 3015;
constexpr short kErreurLiensDejaPresents = 3074;

char const* const kContexte = "KivSystem::CSetLinkViewCommand";

[[noreturn]] void Echec_Liens()
{
    KIV_THROW(FatalError(QCoreApplication::translate(kContexte, "Unexpected error while checking missing match.")));
}

void Verifier_Liens(short err)
{
    if (err != 0)
        Echec_Liens();
}

short Nombre_Styles_Dessin(CDbMarkerDrawing const& drawing)
{
    return drawing.Get_Styles() != nullptr ? static_cast<short>(drawing.Get_Styles()->size()) : short(0);
}

// The link lists of fabric f move from the link document into a new style table of the
// fabric, their entries turned from positions in the view's polygon list into piece
// indexes. The table the fabric had is gone first, even when the view holds no link
// for it.
void Transferer_Liens_Tissu(CDbMarkerDrawing* drawing, CDbLinkDocumentObject* link, short f, short* err)
{
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
    KIV_ASSERT(fabric != nullptr);
    Detruire_Liste_Styles_Tissu(&fabric->Styles_Tissu);
    if (!Liens_Pieces_Existent_Dans_Style_Tissu_Link(link, f))
        return;
    fabric->Styles_Tissu = Nouvelle_Liste_De_N_Styles_Tissu(drawing->Get_Styles(), err);
    if (*err != 0)
        return;
    short const styles = Nombre_Styles_Dessin(*drawing);
    for (short s = 1; s <= styles; ++s) {
        CDbLiensPiecesTableObject* links = nullptr;
        Get_Liste_Liens_Pieces_Style_Tissu_Link(link, f, s, &links);
        CDbLiensPiecesTableObject* held = nullptr;
        drawing->Get_Liste_Liens_Pieces_Style_Tissu(f, s, &held);
        if (held != nullptr) {
            *err = kErreurLiensDejaPresents;
            return;
        }
        CDbPolygoneTable* polygons = nullptr;
        Get_Liste_Polys_Style_Tissu_Link(link, f, s, &polygons);
        Mettre_Index_Pieces_Dans_Index_Pieces(links, polygons);
        Set_Liste_Liens_Pieces_Style_Tissu(drawing, f, s, links);
        Set_Liste_Liens_Pieces_Style_Tissu_Link(link, f, s, nullptr);
    }
}

// The match points picked in the view go to the pieces of fabric f, for each side the
// piece has, and every placed copy of the piece is rebuilt from it.
void Transferer_Points_Match_Tissu(CDbMarkerDrawing* drawing, CDbLinkDocumentObject* link, short f, short layers,
                                   short* err)
{
    CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
    short const styles = Nombre_Styles_Dessin(*drawing);
    for (short s = 1; s <= styles && *err == 0; ++s) {
        CDbPolygoneTable* polygons = nullptr;
        Get_Liste_Polys_Style_Tissu_Link(link, f, s, &polygons);
        short k = 1;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr && *err == 0;
             piece = piece->Get_Piece_Suivante(), ++k) {
            if (piece->Get_No_Style_Piece() != s)
                continue;
            for (bool side : {true, false}) {
                if (!side && piece->Get_KIV_Piece_Simple())
                    break;
                short position = 0;
                Retourner_Index_Poly_Liste_Polys(polygons, k, side, &position);
                // A piece the view shows no polygon of has no match points to take.
                if (position >= 1)
                    Mettre_Points_Match_Link_Piece(piece, polygons->at(position - 1));
            }
            Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(drawing, fabric, layers, false, nullptr, piece, k, err);
        }
    }
}

// Runs the call with the link document set aside: it holds none of the model (its
// polygons are its own, named by fabric, style and piece position), so the model may
// be traded under it, which an open link view otherwise forbids.
template <typename Call>
auto Sans_Link_Document(CDbMarkerDrawing* drawing, Call call)
{
    CDbLinkDocumentObject* const link = std::exchange(drawing->getLinkDoc(), nullptr);
    auto const remettre = qScopeGuard([drawing, link] { drawing->getLinkDoc() = link; });
    return call();
}

} // namespace

int Question_Mise_A_Jour_Liens(char const* context)
{
    return KivApplication::instance()->confirmContinue(
        QCoreApplication::translate(context, "Are you sure that you want to update the links?\nWARNING: If you update "
                                             "the links,you might lost your\nnotch conversion.\n"),
        QCoreApplication::translate(context, "Warning"), QCoreApplication::translate(context, "Update"),
        QCoreApplication::translate(context, "  Don't Update  "), QCoreApplication::translate(context, "Cancel"),
        nullptr);
}

void Verifier_Chevauchements_Pieces_Reconstruites(CDbMarkerDrawing* drawing)
{
    // A rebuilt copy may now overlap a neighbour that no mark names yet; only a whole
    // check of each layer finds it, as after a pattern refresh.
    short err = 0;
    short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
    for (short f = 0; f < drawing->Get_Nb_Tissus() && err == 0; ++f)
        for (short l = 1; l <= layers; ++l)
            drawing->Full_Check_Overlap_Layer(1, drawing->Avoir_Tissu(f), l);
}

CSetLinkViewCommand::CSetLinkViewCommand(boost::shared_ptr<Document> document, bool state) : Doc(document), Etat(state)
{
    setText(tr("LinkView"));
}

bool CSetLinkViewCommand::setLinkView(bool state)
{
    boost::shared_ptr<Document> const doc = document();
    KIV_ASSERT(doc && doc->drawing());
    CDbMarkerDrawing* const drawing = doc->drawing().get();
    doc->purgeSelection(false, false);

    if (drawing->getLinkDoc() != nullptr) {
        drawing->Mise_A_Jour = false;
        int answer = -1;
        try {
            answer = Question_Mise_A_Jour_Liens(kContexte);
        } catch (...) {
            drawing->Mise_A_Jour = true;
            throw;
        }
        drawing->Mise_A_Jour = true;
        if (answer == 2)
            return false;
        short const fabrics = drawing->Get_Nb_Tissus();
        if (answer == 0) {
            // A rebuild can fail half-way (a cut-down couple whose union cannot be
            // walked again): the model as it stood waits aside as a file copy and comes
            // back whole on any failure. A model that cannot be copied cannot be saved
            // either; the take-over then goes on without one, as it always did.
            std::unique_ptr<CDbMarkerDrawing> avant;
            if (Sans_Link_Document(drawing, [drawing] { return drawing->Modele_Echangeable(); })) {
                try {
                    avant = Copie_Du_Modele(*drawing);
                } catch (FatalError const&) {
                }
            }
            // The take-over replaces the fabrics' links and rebuilds the placed polygons
            // of the pieces from their new match points, which no step can give back:
            // the marker's older steps go first.
            if (drawing->Undo_Stack)
                drawing->Undo_Stack->clear();
            try {
                short err = 0;
                short const layers = drawing->Nombre_De_Layers_Du_Document(&err);
                for (short f = 1; f <= fabrics && err == 0; ++f) {
                    Transferer_Liens_Tissu(drawing, drawing->getLinkDoc(), f, &err);
                    if (err == 0)
                        Transferer_Points_Match_Tissu(drawing, drawing->getLinkDoc(), f, layers, &err);
                }
                Verifier_Liens(err);
                Verifier_Chevauchements_Pieces_Reconstruites(drawing);
            } catch (...) {
                if (avant != nullptr)
                    Sans_Link_Document(drawing, [drawing, &avant] { drawing->Echanger_Modele(*avant); });
                throw;
            }
        }
        Detruire_Link_Document_Hdl(fabrics, &drawing->getLinkDoc());
        emit changed(state);
        return true;
    }

    short err = 0;
    drawing->Nombre_De_Layers_Du_Document(&err);
    Verifier_Liens(err);
    if (drawing->Avoir_Tissu_Courant() == nullptr)
        Verifier_Liens(kErreurPasDeTissuCourant);
    short layer = 0;
    bool const mono = drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer);
    Verifier_Liens(err);
    if (mono && Document_Est_En_Manuel_Fuse_Modifie(drawing))
        drawing->Set_Etat_Manuel_Fuse_Document(0);
    CDbLinkDocumentObject* const made = Nouveau_Link_Document_Hdl(drawing, &err);
    drawing->setLinkDoc(made);
    bool result = true;
    if (err != 0 || made == nullptr) {
        KivApplication::instance()->displayWarning(
            tr("Running low on memory. Please quit KIV System as soon as possible."), QString(), nullptr);
        result = false;
    }
    emit changed(state);
    return result;
}

} // namespace KivSystem
