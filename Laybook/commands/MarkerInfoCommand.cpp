/*
 * Applies new marker information to a copy of the model and lets undo and redo trade the two
 * models. The constructor takes over the new descriptions and records the former ones.
 * settingMarkerInfo copies the model, exchanges it with the document's, runs changeMarkerInfo on
 * what the document then shows and rechecks the overlaps. Modele_En_Attente holds the model not on
 * show and Change_Montre tells which one that is, so both must change together. settingMarkerInfo
 * has to run before the first redo, which makes no exchange itself.
 */
#include "Laybook/commands/MarkerInfoCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/support/LibStrings.h"
#include "Laybook/update/MarkerInfoUpdate.h"
#include "Laybook/update/PatternStyles.h"

#include <QByteArray>

#include <utility>

namespace KivSystem {

namespace {

[[noreturn]] void Echec_Info_Marqueur()
{
    KIV_THROW(FatalError(appText(errString.toUtf8().constData())));
}

// Each adjustment step reports through the same err variable, so this runs before the next step
// can overwrite it.
void Verifier_Etape_Info(short err)
{
    if (err != 0)
        Echec_Info_Marqueur();
}

} // namespace

std::unique_ptr<CDbMarkerDrawing> Copie_Du_Modele(CDbMarkerDrawing& drawing)
{
    std::unique_ptr<CDbMarkerDrawing> copy;
    // Whatever the writer or reader throws is swallowed and leaves copy null, so the caller sees a
    // single kind of failure, the FatalError below.
    try {
        QByteArray const body = CMarkerDirectWriter(&drawing).writeBody(0);
        copy = CMarkerDirectReader().readBody(body, drawing.getFilePath());
    } catch (...) {
    }
    if (copy == nullptr)
        Echec_Info_Marqueur();
    // A linked pattern file's password is held in memory only, never in the file.
    CDbStyleObjectTable const* const styles = drawing.Get_Styles();
    CDbStyleObjectTable const* const copied = copy->Get_Styles();
    int const count = styles != nullptr ? int(styles->size()) : 0;
    // Passwords are carried over by position, so both tables must have the same length. A missing
    // table counts as empty, and the loop then never touches a null pointer.
    if (count != (copied != nullptr ? int(copied->size()) : 0))
        Echec_Info_Marqueur();
    for (int i = 0; i < count; ++i)
        copied->at(i)->setLinkedFilePassword(styles->at(i)->getLinkedFilePassword());
    return copy;
}

CMarkerInfoCommand::CMarkerInfoCommand(boost::shared_ptr<Document> document, CDbNewStyleObjectTable* styles,
                                       CDbNewTissusObjectTableTable* fabrics, CDbLayerObjectTable* layers,
                                       CDbChemin2IndicesObjectTable* layerPairs,
                                       CDbChemin2IndicesObjectTable* stylePairs)
    : Doc(document)
{
    // The checks come before any table is taken, so a failed assertion leaves the ownership with
    // the caller.
    KIV_ASSERT(styles != nullptr && fabrics != nullptr && layers != nullptr && layerPairs != nullptr
               && stylePairs != nullptr);
    KIV_ASSERT(document && document->drawing());
    // Taken at once, so that a failure below frees them with the command.
    Nouveaux_Tissus.reset(fabrics);
    Nouveaux_Styles.reset(styles);
    Nouvelles_Paires_Styles.reset(stylePairs);
    Nouvelles_Paires_Layers.reset(layerPairs);
    // This table is needed only during construction: its layers are generated into
    // Nouveaux_Layers, and the table itself is freed on leaving.
    std::unique_ptr<CDbLayerObjectTable> givenLayers(layers);
    CDbMarkerDrawing* const drawing = document->drawing().get();

    drawing->getLayerObjectTable().Generation_Layers(Anciens_Layers);
    givenLayers->Generation_Layers(Nouveaux_Layers);
    CDbNewTissusObjectTableTable* formerFabrics = nullptr;
    CDbNewStyleObjectTable* formerStyles = nullptr;
    short err = 0;
    drawing->Generer_des_Listes_New_Tissus_Et_New_Styles_Info(&formerFabrics, &formerStyles, &err);
    // Both results are taken before the error check, so whatever was produced is freed when the
    // check throws.
    Anciens_Tissus.reset(formerFabrics);
    Anciens_Styles.reset(formerStyles);
    Verifier_Etape_Info(err);
    CDbChemin2IndicesObjectTable* identity = nullptr;
    short const styleCount = drawing->Get_Styles() != nullptr ? static_cast<short>(drawing->Get_Styles()->size()) : 0;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(styleCount, &identity);
    Anciennes_Paires_Styles.reset(identity);
    // The first list now belongs to Anciennes_Paires_Styles, so the pointer is emptied before it
    // is used for the layer list.
    identity = nullptr;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Layers(*givenLayers, &identity);
    Anciennes_Paires_Layers.reset(identity);
    // The contents are cleared only now because the layer index list above is still built from
    // them.
    givenLayers->clearContents();
    setText(tr("Marker Info"));
}

CMarkerInfoCommand::~CMarkerInfoCommand()
{
    // The layer tables have their contents cleared by hand; the other tables are freed by their
    // smart pointers.
    Anciens_Layers.clearContents();
    Nouveaux_Layers.clearContents();
}

void CMarkerInfoCommand::settingMarkerInfo()
{
    // A waiting model means the change was already made. After a failed attempt the pointer is
    // null again, so this check does not bar another call.
    KIV_ASSERT(Modele_En_Attente == nullptr);
    boost::shared_ptr<Document> const document = this->document();
    KIV_ASSERT(document && document->drawing());
    CDbMarkerDrawing* const drawing = document->drawing().get();
    // Asked before copying, so a marker that cannot be exchanged is turned down without the work
    // of writing and reading it.
    if (!drawing->Modele_Echangeable())
        Echec_Info_Marqueur();
    std::unique_ptr<CDbMarkerDrawing> copy = Copie_Du_Modele(*drawing);
    // The copy is changed in the document's place; the original waits here, untouched.
    drawing->Echanger_Modele(*copy);
    // After the exchange the local copy holds the original content. It moves into the member
    // before the first change, so that the handler below can bring it back. The drawing pointer
    // stays valid, since only the content was traded.
    Modele_En_Attente = std::move(copy);
    Change_Montre = true;
    CDbLayerObjectTable layers;
    try {
        // The change works on a freshly generated layer table, so Nouveaux_Layers stays as the
        // constructor filled it.
        Nouveaux_Layers.Generation_Layers(layers);
        changeMarkerInfo(Nouveaux_Styles.get(), Nouveaux_Tissus.get(), layers, Nouvelles_Paires_Layers.get(),
                         Nouvelles_Paires_Styles.get());
        // The recheck stands inside the try block, so its failure also brings the original back.
        Reverifier_Chevauchements(*document);
    } catch (...) {
        layers.clearContents();
        // A half-changed marker is never left: the original comes back whole.
        drawing->Echanger_Modele(*Modele_En_Attente);
        // Once exchanged back, the waiting model is the half-changed copy, and that is what gets
        // freed here.
        Modele_En_Attente.reset();
        Change_Montre = false;
        throw;
    }
    layers.clearContents();
}

// The copy's placed polygons are rebuilt from their pieces and moved to their saved
// centres, a few units of the last place of a double away from where they lay, and
// pieces that touched may overlap now while their read marks say otherwise. The marks
// are checked again here, once, so that a later command's exchange, which checks the
// groups it brings back, finds the marks this change left.
void CMarkerInfoCommand::Reverifier_Chevauchements(Document& document)
{
    CDbMarkerDrawing* const drawing = document.drawing().get();
    // Fabrics are counted from 0 here, while the layers inside them are counted from 1.
    for (short j = 0; j < drawing->Get_Nb_Tissus(); ++j) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(j);
        if (fabric == nullptr)
            continue;
        for (short layer = 1; layer <= Nombre_Layers_Tissu(*fabric); ++layer) {
            // Every group of the layer is listed, because the rebuild may have shifted any of
            // them.
            QList<CDbGrPolysObject*> groups;
            for (CDbGrPolysObject* group = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); group != nullptr;
                 group = group->Suivant)
                groups.append(group);
            document.recheckOverlaps(fabric, layer, groups);
        }
    }
}

void CMarkerInfoCommand::changeMarkerInfo(CDbNewStyleObjectTable* styles, CDbNewTissusObjectTableTable* fabrics,
                                          CDbLayerObjectTable layers, CDbChemin2IndicesObjectTable* layerPairs,
                                          CDbChemin2IndicesObjectTable* stylePairs)
{
    KIV_ASSERT(styles != nullptr && fabrics != nullptr && layerPairs != nullptr && stylePairs != nullptr);
    boost::shared_ptr<Document> const document = this->document();
    KIV_ASSERT(document && document->drawing());
    CDbMarkerDrawing* const drawing = document->drawing().get();
    short err = 0;
    // The former layer count must be read before the layer table is replaced below, since the
    // later layer steps map from the old numbering.
    short const formerLayers = drawing->Nombre_De_Layers_Du_Document(&err);
    Verifier_Etape_Info(err);

    // Hybrid markers skip all style and fabric steps. For the others the styles are adjusted
    // first, then the fabrics lose what belonged to removed styles, and only after that are
    // fabrics generated and the pieces of new styles added.
    if (!drawing->Est_Document_Hybride()) {
        Ajuster_La_Liste_Styles_Document(drawing, styles, *stylePairs, &err);
        Verifier_Etape_Info(err);
        Nettoyer_Tissus_Sens_Styles_Elimines(drawing, *stylePairs, &err);
        Verifier_Etape_Info(err);
        Ajuster_Index_Styles_Dans_Les_Styles_Tissu(drawing, *stylePairs, &err);
        Verifier_Etape_Info(err);
        Nettoyer_Tissus_Pieces_Styles_Elimines(drawing, *stylePairs, &err);
        Verifier_Etape_Info(err);
        Generation_Tissus(formerLayers, true, fabrics, drawing->getTissusTable());
        Ajuster_Index_Tissu_Dans_L_Grand_Layer(drawing->Get_Styles(), styles, fabrics, drawing->getTissusTable(), &err);
        Verifier_Etape_Info(err);
        try {
            Ajouter_Les_Pieces_New_Styles(drawing, styles, *stylePairs);
        } catch (...) {
            // A pattern file that cannot be read is a failure of the whole change.
            Echec_Info_Marqueur();
        }
    }

    // From here on the drawing has the new layers, so the question about a single active layer is
    // answered for the new table.
    layers.Generation_Layers(drawing->getLayerObjectTable());
    short layer = 0;
    // The size and piece steps below need one layer number. Without a single active layer the
    // first becomes current and layer is 1.
    if (!drawing->Document_Est_En_Mode_Mono_Layer(&err, &layer)) {
        Verifier_Etape_Info(err);
        drawing->Mettre_Premier_Layer_Comme_Layer_Courant(&err);
        Verifier_Etape_Info(err);
        layer = 1;
    }

    // The next steps carry the same layer pairs through styles, fabric layers, piece sizes, fabric
    // directions and slave pieces, so that all of them end up with the same numbering.
    if (drawing->Get_Styles() != nullptr)
        Ajuster_Layers_Dans_Les_Styles(formerLayers, *layerPairs, drawing->Get_Styles());
    Ajuster_Layers_Dans_Les_Layers_Tissus(formerLayers, *layerPairs, drawing->getTissusTable(), &err);
    Verifier_Etape_Info(err);
    Ajuster_Layers_Dans_Les_Piece_Grandeur(formerLayers, *layerPairs, drawing->getTissusTable(), &err);
    Verifier_Etape_Info(err);
    Ajuster_Layers_Dans_Le_Sens_Tissu(formerLayers, *layerPairs, drawing->getTissusTable(), &err);
    Verifier_Etape_Info(err);
    Ajuster_Layers_Dans_Les_Pieces_Esclaves(drawing, formerLayers, *layerPairs, &err);
    Verifier_Etape_Info(err);

    bool decreased = false;
    Ajuster_Les_Nouvelles_Listes_Grandeurs_Layer(drawing, layer, styles, &err, &decreased);
    Verifier_Etape_Info(err);
    // The cut-down clean-up is needed only when the step before reported a decrease.
    if (decreased) {
        Eliminer_Les_Grandeurs_Cut_Down_Negatif(drawing, &err);
        Verifier_Etape_Info(err);
    }

    Ajuster_Pieces_Places_Dans_Les_Tissus(drawing, layer, fabrics, &err);
    Verifier_Etape_Info(err);
    // Empty fabrics are looked for only after the placed pieces were adjusted, and the size counts
    // are updated after that for the fabrics that remain.
    if (!drawing->Est_Document_Hybride()) {
        Traitemnt_Pour_Detruire_Tissu_Vide(drawing, &err);
        Verifier_Etape_Info(err);
    }
    drawing->Update_Tissus_Nb_Grandeurs(&err);
    Verifier_Etape_Info(err);
    Update_Tissus_Sens_Vetement(drawing, &err);
    Verifier_Etape_Info(err);
    if (!drawing->Est_Document_Hybride()) {
        drawing->Refaire_La_Table_En_Mono_Layer(layer, &err);
        Verifier_Etape_Info(err);
        drawing->Ajuster_Index_Grandeur_Display_Tissus_Groupes(layer, &err);
        Verifier_Etape_Info(err);
        drawing->Ajuster_Speciaux_Polys_Dans_Document();
    }
}

// Works through the removed styles one at a time and renumbers after each. With the pairs (1,1),
// (2,0), (3,0), (4,2), removing style 2 turns the former 3 into 2 and 4 into 3. The second removal
// is then again style 2, and the former 4 ends as 2, as its pair says. The renumbering is done on
// a copy of the pairs, because changeMarkerInfo passes the original list to a later step. An error
// code ends the work at once, with earlier removals kept.
void CMarkerInfoCommand::Nettoyer_Tissus_Pieces_Styles_Elimines(CDbMarkerDrawing* drawing,
                                                                CDbChemin2IndicesObjectTable const& stylePairs,
                                                                short* err)
{
    KIV_ASSERT(drawing != nullptr && err != nullptr);
    *err = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    // Each removal lowers the numbers above it, so later pairs of the list name the
    // styles as they are numbered by then.
    CDbChemin2IndicesObjectTable pairs(stylePairs);
    for (int i = 0; i < pairs.size(); ++i) {
        short const removed = pairs.at(i).Avant;
        // Only a pair with a former number and no new one is a removal. Pairs without a former
        // number and styles that are kept are passed over.
        if (removed <= 0 || pairs.at(i).Apres != 0)
            continue;
        for (CDbDeuxIndicesObject& pair : pairs) {
            if (pair.Avant > removed)
                --pair.Avant;
        }
        // The current fabric is followed as a number counted from 1, and 0 stands for a current
        // fabric that was destroyed.
        short current = drawing->Get_Tissu_Courant();
        short j = 1;
        while (j <= drawing->Get_Nb_Tissus()) {
            // j counts from 1, but Avoir_Tissu expects an index from 0.
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(j - 1));
            Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(drawing, fabric, removed, err);
            if (*err != 0)
                return;
            short position = 1;
            CDbPieceObject* piece = fabric->Premiere_Piece;
            while (piece != nullptr) {
                short const style = piece->Get_No_Style_Piece();
                if (style != removed) {
                    // Pieces of later styles move down by one in each round, in step with the
                    // pairs above.
                    if (style > removed)
                        piece->Set_No_Style_Piece(static_cast<short>(style - 1));
                    piece = piece->Get_Piece_Suivante();
                    ++position;
                    continue;
                }
                // The piece's placed polygons are selected and sent back on every layer before the
                // piece leaves the fabric, or groups in the marker would still refer to a
                // destroyed piece.
                for (short k = 1; k <= layerCount; ++k) {
                    DbGroupeUtility::Selection_Polys_Piece(drawing, fabric, k, position, 0, 0, remonter_piece_tous, 0,
                                                           false, err);
                    if (*err != 0)
                        return;
                    fabric->Remonter_GrPolys_Selection(drawing, k, k, false, false, err);
                    if (*err != 0)
                        return;
                }
                Sortir_Piece_Tissus(drawing, layerCount, fabric, position, false, err);
                if (*err != 0)
                    return;
                Detruire_Piece_Sortie(drawing, piece, err);
                if (*err != 0)
                    return;
                // The next piece took this position; the walk goes on from the one before.
                CDbPieceObject* before = nullptr;
                if (position > 1) {
                    before = fabric->Trouve_Piece_Selon_Index(static_cast<short>(position - 1), err);
                    if (*err != 0)
                        return;
                }
                // The position is not raised after a removal. If the piece at 3 went, the walk
                // resumes with the one after position 2; if the first went, it starts again at the
                // new first piece.
                piece = before != nullptr ? before->Get_Piece_Suivante() : fabric->Premiere_Piece;
            }
            // j advances only past a fabric that stays. After a destruction the next fabric has
            // moved to the same number and is handled in the next turn. A fabric that had no
            // pieces to begin with is destroyed here too.
            if (fabric->Premiere_Piece != nullptr) {
                ++j;
                continue;
            }
            Retirer_Et_Detruire_T(drawing, fabric, j, err);
            if (*err != 0)
                return;
            Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(drawing, j);
            // With fabric 3 current, destroying fabric 2 makes the current number 2. Destroying
            // fabric 3 itself gives 0, which stays 0 for the rest of the loop and becomes 1 below.
            if (current == j)
                current = 0;
            else if (j < current)
                --current;
        }
        // Written back in each round, because the next removed style reads the current fabric
        // afresh.
        drawing->Set_Tissu_Courant(current == 0 ? short(1) : current);
    }
}

void CMarkerInfoCommand::Montrer_Modele(bool changed)
{
    runGuarded([this, changed] {
        boost::shared_ptr<Document> const document = this->document();
        // Asking for the model already on show does nothing; a second exchange would bring back
        // the wrong one.
        if (!document || !document->drawing() || Modele_En_Attente == nullptr || Change_Montre == changed)
            return;
        document->drawing()->Echanger_Modele(*Modele_En_Attente);
        // Set only after the exchange has returned, so if it throws the flag still matches what
        // the document shows.
        Change_Montre = changed;
    });
}

void CMarkerInfoCommand::undo()
{
    // The models are traded first, so the base class runs its undo with the original already in
    // place.
    Montrer_Modele(false);
    CMarkerUndoRedoCommand::undo();
}

void CMarkerInfoCommand::redo()
{
    // The push's redo: settingMarkerInfo already made the change.
    if (Premier_Redo_Fait)
        Montrer_Modele(true);
    // From the second redo on, an undo has put the original back on show, so the changed model
    // must be exchanged in again.
    Premier_Redo_Fait = true;
    CMarkerUndoRedoCommand::redo();
}

} // namespace KivSystem
