/*
 * Keeps a drawing's fabrics in step with its styles as styles, layers and pieces come and go. A
 * style number is a 1-based place in the drawing's style table; a fabric's orientation records
 * stand in that same order, nested by style, size, layer and garment, while the cut-down lists of
 * its layers store the number itself. Adding or dropping a style therefore means shifting both.
 * Other functions join a piece to the fabric it names, and recognise or build block styles.
 * Failures come back through an error code or end in KIV_ASSERT or KIV_FAIL.
 */
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/MarkSensVetement.h"

#include <QCoreApplication>
#include <QString>
#include <QTextCodec>
#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// One block name: its translation key and the key as text, decoded once from the
// code page its bytes are in (plain ASCII keys need no code page).
struct Nom_Block
{
    QByteArray Cle;
    // Empty when Qt has no codec for the key's code page; the comparison then skips it.
    QString Decodee;
};

// A key with a null code page is read as Latin-1. For the others codecForName may return null, and
// the name then stays in the list with its key alone, so it can still match through its
// translation.
std::vector<Nom_Block> Decoder(std::vector<std::pair<QByteArray, char const*>> const& cles)
{
    std::vector<Nom_Block> noms;
    for (auto const& cle : cles) {
        QString decodee;
        if (cle.second != nullptr) {
            if (QTextCodec* codec = QTextCodec::codecForName(cle.second))
                decodee = codec->toUnicode(cle.first);
        } else {
            decodee = QString::fromLatin1(cle.first);
        }
        noms.push_back(Nom_Block{cle.first, decodee});
    }
    return noms;
}

std::vector<Nom_Block> const& Noms_Styles_Block()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and the codecs are looked up once.
    static std::vector<Nom_Block> const noms = Decoder({
        {"Modell blocken", nullptr},
        {"Block Style", nullptr},
        {QByteArray::fromHex("AF53A977B4DAA6A1"), "Big5"},
        {QByteArray::fromHex("BAEDB7CF20BDBAC5B8C0CF"), "EUC-KR"},
        {"Estilo 'block'", nullptr},
        {"Style Block", nullptr},
        {"Fermare Stile", nullptr},
        {QByteArray::fromHex("8375838D8362834E8358835E8343838B"), "Shift_JIS"},
        {"Estilo de margens", nullptr},
        {QByteArray::fromHex("D0E9CEBBBFEECABD"), "GB2312"},
        {QByteArray::fromHex("BAC5E7CDA1E1BABA"), "TIS-620"},
    });
    return noms;
}

std::vector<Nom_Block> const& Noms_Tissus_Block()
{
    static std::vector<Nom_Block> const noms = Decoder({
        {"Stoff blocken", nullptr},
        {"Block Fabric", nullptr},
        {QByteArray::fromHex("AF53A977"), "Big5"},
        {QByteArray::fromHex("BAEDB7CF20BFF8B4DC"), "EUC-KR"},
        {"Tela 'block'", nullptr},
        {"Tissu Block", nullptr},
        {"Fermare tessuto", nullptr},
        {QByteArray::fromHex("8375838D8362834E"), "Shift_JIS"},
        {"Tecido de margens", nullptr},
        {QByteArray::fromHex("D0E9CEBBB2BCC1CF"), "GB2312"},
        {QByteArray::fromHex("BAC5E7CDA1BCE9D2"), "TIS-620"},
    });
    return noms;
}

// A name matches either as the translation of a key in the current language or as the decoded text
// of a key. The second test lets a name written in another language of the list be recognised
// whichever translator is installed. Both comparisons are exact, with regard to case.
bool Est_Un_Des_Noms(QString const& name, std::vector<Nom_Block> const& noms)
{
    for (Nom_Block const& nom : noms) {
        // The translations are looked up by the key's own bytes.
        if (name == QCoreApplication::translate("QCoreApplication", nom.Cle.constData()))
            return true;
        // Without the emptiness test, an unnamed fabric or style would match a key whose codec is
        // absent.
        if (!nom.Decodee.isEmpty() && name == nom.Decodee)
            return true;
    }
    return false;
}

} // namespace

bool Est_Un_Nom_Style_Bloc(QString name)
{
    return Est_Un_Des_Noms(name, Noms_Styles_Block());
}

bool Est_Un_Nom_Tissu_Block(QString name)
{
    return Est_Un_Des_Noms(name, Noms_Tissus_Block());
}

// Call it after the style has joined the table: the records must be exactly one short. With 4
// styles and 3 records a fourth record is appended; with 5 styles and 3 records it ends in
// KIV_FAIL.
void Ajouter_Sens_Style_Sur_Sens_Styles_Du_Tissu(CDbStyleObjectTable* styles, CDbTissusObject* fabric)
{
    KIV_ASSERT(styles != nullptr && fabric != nullptr && fabric->Sens_Styles != nullptr);
    if (styles->size() != fabric->Sens_Styles->Styles.size() + 1)
        KIV_FAIL("Unexpected error.");
    fabric->Sens_Styles->Styles.append(new CDbSensStyleObject());
}

// Opens a blank record at the 1-based position and moves the later ones up by one, so it has to go
// with the same insertion in the style table. With 3 records, position 4 appends and position 5
// ends in KIV_FAIL.
void Inserer_Nouveau_Sens_Style_Sur_Sens_Styles_Du_Tissu(CDbTissusObject* fabric, t_1_Based position)
{
    KIV_ASSERT(fabric != nullptr && fabric->Sens_Styles != nullptr);
    QVector<CDbSensStyleObject*>& records = fabric->Sens_Styles->Styles;
    int const i = position - 1;
    if (i > records.size())
        KIV_FAIL("Unexpected error.");
    records.insert(i, new CDbSensStyleObject());
}

// A style number past the table has no record to remove.
void Eliminer_Un_Sens_Style(CDbTissusObject* fabric, short styleNumber)
{
    KIV_ASSERT(fabric != nullptr);
    t_1_Based const number(styleNumber);
    if (fabric->Sens_Styles == nullptr)
        return;
    QVector<CDbSensStyleObject*>& records = fabric->Sens_Styles->Styles;
    if (number > records.size())
        return;
    // The pointer is copied and its slot removed before the record is destroyed, so the table does
    // not hold a pointer to a destroyed record. The records after it move down by one, as the
    // styles do.
    CDbSensStyleObject* record = records.at(number - 1);
    records.remove(number - 1);
    Detruire_Sens_Du_Style_Hdl(&record);
}

void Retirer_Un_Layer_Dans_Le_Sens_Tissu(CDbMarkerDrawing* drawing, short layer)
{
    KIV_ASSERT(drawing != nullptr);
    for (CDbTissusObject* fabric : drawing->getTissusTable()) {
        if (fabric != nullptr)
            Retirer_Un_Layer_Du_Sens_Tissu(fabric, layer);
    }
}

// Acts on a one-way fabric that has orientation records and returns without change for any other.
// The layer is 1-based.
void Retirer_Un_Layer_Du_Sens_Tissu(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    if (!fabric->Sens_Unique || fabric->Sens_Styles == nullptr)
        return;
    for (CDbSensStyleObject* style : fabric->Sens_Styles->Styles) {
        if (style == nullptr)
            continue;
        for (CDbSensGrandeurObject* size : style->Grandeurs) {
            if (size == nullptr)
                continue;
            if (layer <= 0)
                KIV_FAIL("Invalid index.");
            // A size record that never reached this layer has nothing to lose.
            if (layer > size->Layers.size())
                continue;
            // Removing the slot closes the gap: without layer 2 of 4, the former layers 3 and 4
            // become 2 and 3, which keeps the records aligned with the renumbered layers.
            CDbSensVetementObject* entry = size->Layers.at(layer - 1);
            size->Layers.remove(layer - 1);
            Detruire_Sens_Vetement_Hdl(&entry);
        }
    }
}

namespace {

// Upper bound on the garments one orientation entry is made for.
constexpr short kGarmentsMax = 26;

// The garments of a size in a layer as an orientation entry counts them; a size or a
// layer the breakdown lacks orders none.
short Quantite_Sens(CDbLayerGrandeursObjectTable const& list, short size, short layer)
{
    if (size >= list.Get_Nb_Grandeurs_Style())
        return 0;
    CDbStyleGrandeurObject const& grandeur = *list.Get_Grandeur_Style(size);
    if (layer >= grandeur.Get_Nb_Layers())
        return 0;
    // A breakdown of 30 gives 26. A negative quantity passes through unchanged, and
    // Nouvelle_Entree_Sens turns it into an empty slot.
    return std::min(grandeur.Get_Qte_BreakDown_Grandeur_Layer(layer), kGarmentsMax);
}

// A negative count leaves the slot without entry.
CDbSensVetementObject* Nouvelle_Entree_Sens(short q)
{
    return q < 0 ? nullptr : new CDbSensVetementObject(q);
}

// Builds a whole new record from the breakdown, one entry per size and layer, and swaps it in for
// the old one. The record is passed as a reference to the slot in the fabric's table, so the last
// assignment is what updates the fabric.
void Remplir_Sens_Style(CDbSensStyleObject*& record, CDbLayerGrandeursObjectTable const& list, short layerCount)
{
    short const sizes = list.Get_Nb_Grandeurs_Style();
    std::unique_ptr<CDbSensStyleObject> nouveau(new CDbSensStyleObject(sizes));
    // The caller has just set this flag on the old record, which is about to be destroyed.
    nouveau->Actif = record->Actif;
    for (short k = 0; k < sizes; ++k) {
        CDbSensGrandeurObject* const grandeur = new CDbSensGrandeurObject(layerCount);
        nouveau->Grandeurs[k] = grandeur;
        for (short l = 0; l < layerCount; ++l)
            grandeur->Layers[l] = Nouvelle_Entree_Sens(Quantite_Sens(list, k, l));
    }
    // The old record goes once the new one is complete; until then an exception leaves the fabric
    // with its former record.
    Detruire_Sens_Du_Style_Hdl(&record);
    record = nouveau.release();
}

// An entry whose count is unchanged keeps its orientations; a missing entry counts no
// garment.
void Ajuster_Sens_Style(CDbSensStyleObject& record, CDbLayerGrandeursObjectTable const& list, short layerCount)
{
    // The walk follows the record's own sizes. One that the breakdown no longer has counts 0
    // through Quantite_Sens, so its entries are emptied.
    for (short k = 0; k < record.Grandeurs.size(); ++k) {
        CDbSensGrandeurObject*& grandeur = record.Grandeurs[k];
        if (grandeur == nullptr)
            grandeur = new CDbSensGrandeurObject(layerCount);
        // Layers are added but not cut here: slots past layerCount stay as they are. The added
        // slots are null and count as 0 garments below.
        if (grandeur->Layers.size() < layerCount)
            grandeur->Layers.resize(layerCount);
        for (short l = 0; l < layerCount; ++l) {
            CDbSensVetementObject*& entree = grandeur->Layers[l];
            short const q = Quantite_Sens(list, k, l);
            short const actuel = entree != nullptr ? static_cast<short>(entree->Valeurs.size()) : short(0);
            // Both sides are counts after the cap: a breakdown going from 30 to 28 still gives 26,
            // so an entry of 26 keeps its orientations. Going from 3 to 5 replaces the entry, and
            // the three former orientations are not carried over.
            if (q == actuel)
                continue;
            Detruire_Sens_Vetement_Hdl(&entree);
            entree = Nouvelle_Entree_Sens(q);
        }
    }
}

// Used for a style the fabric does not involve: the size records stay, while entries that hold
// orientations are replaced by default ones. Null and already empty entries are left alone, as are
// layers past layerCount.
void Vider_Sens_Style(CDbSensStyleObject& record, short layerCount)
{
    for (CDbSensGrandeurObject* grandeur : record.Grandeurs) {
        if (grandeur == nullptr)
            continue;
        for (short l = 0; l < layerCount && l < grandeur->Layers.size(); ++l) {
            CDbSensVetementObject*& entree = grandeur->Layers[l];
            if (entree == nullptr || entree->Valeurs.isEmpty())
                continue;
            Detruire_Sens_Vetement_Hdl(&entree);
            entree = new CDbSensVetementObject();
        }
    }
}

} // namespace

// Brings the orientation records of the one-way fabrics up to date with the breakdowns: a missing
// style record is added, its active flag set, then its entries are emptied, built or adjusted. A
// null drawing is an error, whereas a drawing without a style table simply has nothing to update.
void Update_Tissus_Sens_Vetement(CDbMarkerDrawing* drawing, short* error)
{
    *error = 0;
    if (drawing == nullptr) {
        *error = kErreurPasDeDessin;
        return;
    }
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    CDbStyleObjectTable* const styles = drawing->Get_Styles();
    if (styles == nullptr)
        return;
    CDbTissusObjectTable& fabrics = drawing->getTissusTable();
    // The fabric's 1-based number is needed to find its breakdown in each style, hence the counted
    // loop.
    for (short f = 1; f <= fabrics.size(); ++f) {
        CDbTissusObject* const fabric = fabrics.at(f - 1);
        if (fabric == nullptr || !fabric->Sens_Unique || fabric->Sens_Styles == nullptr)
            continue;
        QVector<CDbSensStyleObject*>& records = fabric->Sens_Styles->Styles;
        // Adds a single record, so a fabric may lag the style table by one at most; a wider gap
        // ends in KIV_FAIL.
        if (records.size() < styles->size())
            Ajouter_Sens_Style_Sur_Sens_Styles_Du_Tissu(styles, fabric);
        for (short j = 1; j <= records.size() && j <= styles->size(); ++j) {
            CDbSensStyleObject*& record = records[j - 1];
            if (record == nullptr)
                record = new CDbSensStyleObject();
            bool const implique = fabric->Tissu_Implique_par_Style(j);
            // Has to be set before Remplir_Sens_Style, which copies the flag into the record that
            // replaces this one.
            record->Actif = fabric->Val_Style_actif_Dans_Sens_Du_Style(implique) ? 1 : 0;
            if (!implique) {
                Vider_Sens_Style(*record, layerCount);
                continue;
            }
            // Kept apart from the caller's error: a style without a breakdown for this fabric is
            // passed over and the others are still updated.
            short code = 0;
            CDbLayerGrandeursObjectTable const* const list = styles->at(j - 1)->Trouver_Liste_Grandeurs_Layer(f, &code);
            // Without a breakdown for the fabric there is nothing to count by.
            if (code != 0 || list == nullptr)
                continue;
            // A record without sizes, such as one just created, is built in full. One with sizes
            // is adjusted, so that orientations already chosen survive where the count has not
            // changed.
            if (record->Grandeurs.isEmpty())
                Remplir_Sens_Style(record, *list, layerCount);
            else
                Ajuster_Sens_Style(*record, *list, layerCount);
        }
    }
}

// Drops the style's cut-down pairs from the fabric's layers but leaves the numbers of the other
// styles as they are; lowering them is a separate step. It visits the layers that both the
// document and the fabric have.
void Retirer_Style_Des_Listes_Display_CD_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short styleNumber,
                                               short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr);
    *error = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0 || layerCount <= 0)
        return;
    for (short l = 0; l < layerCount && l < Nombre_Layers_Tissu(*fabric); ++l) {
        CDbLayerTissuObject* const layer = fabric->Layers->at(l);
        if (layer == nullptr || layer->Display_Cut_Down == nullptr)
            continue;
        CDbDisplayGrandCutDownLayerObjectTable& list = *layer->Display_Cut_Down;
        // The index moves on only when nothing was removed, since the next entry slides into the
        // freed place. For styles 2, 2, 3 and style 2 to remove, index 0 is tested three times.
        for (short i = 0; i < list.size();) {
            if (list.at(i).No_Style == styleNumber)
                list.Retirer_Une_Grandeur_CutDown_Display(i);
            else
                ++i;
        }
        // An emptied list is deleted and its pointer cleared; the garment count by size reads a
        // null list as a layer without pairs.
        if (list.isEmpty()) {
            delete layer->Display_Cut_Down;
            layer->Display_Cut_Down = nullptr;
        }
    }
}

namespace {

// Run it after the style's own entries are gone. When style 2 leaves, 3 becomes 2 and 4 becomes 3,
// but an entry still numbered 2 would become 1 and pass for a pair of the style before it.
void Abaisser_Styles_Display_CD_Tissu(CDbTissusObject& fabric, short styleNumber, short layerCount)
{
    for (short l = 0; l < layerCount && l < Nombre_Layers_Tissu(fabric); ++l) {
        CDbLayerTissuObject* const layer = fabric.Layers->at(l);
        if (layer == nullptr || layer->Display_Cut_Down == nullptr)
            continue;
        for (CDbGrandeurCutDownDisplayObject& entry : *layer->Display_Cut_Down) {
            if (entry.No_Style >= styleNumber)
                --entry.No_Style;
        }
    }
}

} // namespace

// For one style and one fabric: removal first, then lowering. If the removal reports an error, no
// number is lowered.
void Nettoyer_Les_Display_CD_Layer_Tissu_Pour_Style_Disparu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                            short styleNumber, short* error)
{
    Retirer_Style_Des_Listes_Display_CD_Tissu(drawing, fabric, styleNumber, error);
    if (*error != 0)
        return;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    Abaisser_Styles_Display_CD_Tissu(*fabric, styleNumber, layerCount);
}

// From the last style down: the styles above one that leaves the table are lowered
// once that one is gone, and the pieces still carry the numbers the walk tests. A
// style some fabric still involves stays in the table, so nothing is lowered for it.
void Nettoyer_Listes_Display_CD_Layer_Pour_Styles_Disparus(CDbMarkerDrawing* drawing, short* error)
{
    KIV_ASSERT(drawing != nullptr);
    *error = 0;
    CDbStyleObjectTable const* const styles = drawing->Get_Styles();
    if (styles == nullptr)
        return;
    CDbTissusObjectTable& fabrics = drawing->getTissusTable();
    // With styles 1 to 4 of which 2 and 4 are no longer involved, 4 is removed first, then 2, and
    // the entries of 3 become 2. Going upwards, those entries would already read 2 when the walk
    // came to test 3.
    for (short j = static_cast<short>(styles->size()); j >= 1; --j) {
        bool utilise = false;
        for (CDbTissusObject* fabric : fabrics) {
            if (fabric == nullptr)
                continue;
            if (fabric->Tissu_Implique_par_Style(j)) {
                utilise = true;
                // The walk goes on to the other fabrics: one that no longer involves the style
                // loses its pairs even though the style itself stays.
                continue;
            }
            Retirer_Style_Des_Listes_Display_CD_Tissu(drawing, fabric, j, error);
            if (*error != 0)
                return;
        }
        if (utilise)
            continue;
        short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
        if (*error != 0)
            return;
        // Lowering waits until the removal has passed over all the fabrics, because whether the
        // style is still in use is known only then.
        for (CDbTissusObject* fabric : fabrics) {
            if (fabric != nullptr)
                Abaisser_Styles_Display_CD_Tissu(*fabric, j, layerCount);
        }
    }
}

// Makes sure the piece's style has a breakdown list for the fabric the piece moves to. Nothing is
// added when the fabric exists and already involves the style. The fabric's number is handed back
// in either case.
void Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(CDbMarkerDrawing* drawing, CDbPieceObject* piece, QString fabricName,
                                                   short* error, short* fabricNumber)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr);
    *error = 0;
    CDbTissusObjectTable& fabrics = drawing->getTissusTable();
    short const index = fabrics.Trouve_Index_Tissus_Par_Nom(fabricName, error);
    *fabricNumber = index;
    if (*error != 0)
        return;
    short const style = piece->Get_No_Style_Piece();
    if (index > 0 && fabrics.at(index - 1)->Tissu_Implique_par_Style(style))
        return;
    // An unknown name gets the number after the last fabric, 4 when there are 3. That is the place
    // a new fabric takes when appended, so no other fabric may be appended in between.
    if (index == 0)
        *fabricNumber = static_cast<short>(drawing->Get_Nb_Tissus() + 1);
    Ajouter_L_Grand_Layer_Si_Non_Trouve(drawing, *fabricNumber, drawing->Avoir_Style(static_cast<short>(style - 1)),
                                        error);
}

// Inserts the piece and then adjusts by 1, from the position it took, the piece indexes held by
// the groups to place in each layer and by the style links. Skipping either step would leave
// indexes that no longer fit the chain. Errors end in KIV_FAIL instead of being returned.
void Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                       CDbPieceObject* piece)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && piece != nullptr);
    short err = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(&err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
    short position = 0;
    Ajoute_Une_Piece_Dans_Tissus_Selon_Aire(fabric, piece, &position, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
    for (short layer = 1; layer <= layerCount; ++layer)
        Ajuster_Index_Piece_Poly(fabric->Get_Liste_Groupes_A_Placer(layer), position, 1);
    Ajuster_Index_Piece_Dans_Liens_Styles_Tissu(fabric, position, 1, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error.");
}

// The fabric is looked up by the name the piece carries. A known fabric takes the piece into its
// chain with the placement adjusted; otherwise a new fabric is appended with the piece as its
// whole chain, and there are no earlier indexes to shift.
void Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* error)
{
    KIV_ASSERT(drawing != nullptr && piece != nullptr);
    *error = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    QString const name = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu);
    CDbTissusObject* const found = Trouve_Tissus_Par_Nom(drawing->getTissusTable(), name, error);
    if (*error != 0)
        return;
    if (found != nullptr) {
        Ajoute_Une_Piece_Dans_Tissus_Et_Ajuster_Placement(drawing, found, piece);
        return;
    }
    CDbTissusObject* const fabric = Nouveau_Tissus(layerCount, true, error);
    if (*error != 0 || fabric == nullptr)
        return;
    fabric->setTissusName(name);
    drawing->getTissusTable().append(fabric);
    // The piece may still be linked to the chain it came from; without this, the pieces after it
    // would be reached from the new fabric too.
    piece->Set_Piece_Suivante(nullptr);
    fabric->Premiere_Piece = piece;
}

// A null fabric also returns false, so read the error code to tell it from an ordinary fabric.
bool Est_Un_Tissu_Block(CDbTissusObject* fabric, short* error)
{
    *error = 0;
    if (fabric == nullptr) {
        *error = 3015;
        return false;
    }
    return Est_Un_Nom_Tissu_Block(fabric->Nom);
}

// Gives the 1-based number of the first block style, or 0 with no error when there is none. Null
// slots are skipped but still counted: a block style at index 2 is number 3.
bool Style_Block_Existe_Dans_Document(CDbMarkerDrawing* drawing, short* error, short* styleNumber)
{
    KIV_ASSERT(drawing != nullptr);
    *error = 0;
    *styleNumber = 0;
    CDbStyleObjectTable const* const styles = drawing->Get_Styles();
    if (styles == nullptr) {
        *error = 3032;
        return false;
    }
    for (short i = 0; i < styles->size(); ++i) {
        CDbStyleObject const* const style = styles->at(i);
        if (style != nullptr && style->Est_Un_Style_Block()) {
            *styleNumber = static_cast<short>(i + 1);
            return true;
        }
    }
    return false;
}

// The caller owns the style from the moment it is handed out, also when an error
// follows.
void Genere_Un_Style_Block_Fusion(CDbMarkerDrawing* drawing, short fabricNumber, QString name, short* error,
                                  CDbStyleObject** style)
{
    // When reading the layer count fails, the function returns before *style is written, so the
    // caller should set it to null beforehand.
    KIV_ASSERT(drawing != nullptr && style != nullptr);
    *error = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(error);
    if (*error != 0)
        return;
    CDbStyleObject* const genere
        = new CDbStyleObject(1, Nombre_De_Grandeurs_Piece_Fusion_Style_Block(), layerCount, nullptr);
    *style = genere;
    genere->Set_Nom_Fichier_Original_Link_Info(name);
    genere->Bloc_Fusion = true;
    genere->Version_Patron = 0;
    for (short p = 0; p < genere->Get_Nb_LGL(); ++p) {
        CDbLayerGrandeursObjectTable* const list = genere->Get_LGL(p);
        list->No_Tissu = fabricNumber;
        for (short k = 0; k < list->Get_Nb_Grandeurs_Style(); ++k) {
            CDbStyleGrandeurObject& size = *list->Get_Grandeur_Style(k);
            size.No_Grandeur = La_Grandeur_Piece_Fusion_Style_Block();
            size.Appellation = appText("Block");
            // Checked before the quantities are written, because the loop below indexes the size's
            // layers up to layerCount.
            if (size.Get_Nb_Layers() != layerCount) {
                *error = kErreurNombreDeLayers;
                return;
            }
            // One garment of the block size in each layer.
            for (short l = 0; l < layerCount; ++l)
                size.Set_Qte_BreakDown_Grandeur_Layer(l, 1);
        }
    }
    // Generated last, from a style whose sizes are already numbered and counted. On an error the
    // style is left without this nest but still belongs to the caller.
    t_Gradation* const nest = Generer_Nid_Gradation_KIV(genere, 0, error);
    if (*error != 0)
        return;
    genere->Set_Grading_Style(nest);
}

} // namespace KivSystem
