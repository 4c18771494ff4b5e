// The orientation table is shaped by the styles' breakdowns and by which styles have
// pieces in the fabric: the builders and readers read the fabric's piece chain and its
// one-way flag, one floor up (docs/floors.txt). The file record carries no counts, so
// every reader rebuilds the shape from the styles before it reads a value.

#include "Laybook/marker/styles/MarkSensVetement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QDataStream>

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

// The lookup writes these through its error argument, while its return value stays 2. A failure
// therefore shows only in the error, not in the orientation returned.
constexpr short kErreurPasDePiece = 3023;
constexpr short kErreurPasDeTable = 3034;
constexpr short kErreurPasDeStyle = 3035;
constexpr short kErreurPasDeLayer = 3036;
// What the lookup answers where nothing is recorded.
constexpr short kSensIndecis = 2;
// At most the bundles "A" to "Z".
constexpr short kMaxVetements = 26;

// An entry holds one value of 1 per garment, cut at 26: 30 garments give 26 values, 3 give 3. A
// quantity of 0 or less gives an entry without values, not a null one, so later walks still find
// an entry for that layer.
CDbSensVetementObject* Nouvelle_Entree(short quantite)
{
    return new CDbSensVetementObject(std::min(quantite, kMaxVetements));
}

// A failed search is fatal here, so the builders never see the code. A null list that comes with
// code 0 is passed on, and both builders test for it.
CDbLayerGrandeursObjectTable* Liste_Du_Tissu(CDbStyleObject& style, short fabricNumber)
{
    short code = 0;
    CDbLayerGrandeursObjectTable* list = style.Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
    if (code != 0)
        KIV_FAIL("Unexpected error:fail to find the size of the layer list.");
    return list;
}

// Null elements are legal in these vectors and mean no record, but the walks and the writer cannot
// go on without one. These three helpers turn such a hole into an assertion instead of a null
// dereference.
CDbSensStyleObject& Style_Requis(CDbSensStyleObject* record)
{
    KIV_ASSERT(record != nullptr);
    return *record;
}

CDbSensGrandeurObject& Grandeur_Requise(CDbSensGrandeurObject* record)
{
    KIV_ASSERT(record != nullptr);
    return *record;
}

CDbSensVetementObject& Entree_Requise(CDbSensVetementObject* record)
{
    KIV_ASSERT(record != nullptr);
    return *record;
}

// Walks two tables position by position while their counts agree; at every entry of
// equal value counts, onEntry(this entry, other entry). Active flags are compared only
// when asked. False at the first count (or flag) that differs.
template <class OnEntry>
bool Parcourir_Deux_Tables(CDbSensStylesDuTissuObject& self, CDbSensStylesDuTissuObject const& other, bool compareFlags,
                           OnEntry onEntry)
{
    if (self.Styles.size() != other.Styles.size())
        return false;
    for (int s = 0; s < self.Styles.size(); ++s) {
        CDbSensStyleObject& a = Style_Requis(self.Styles[s]);
        CDbSensStyleObject const& b = Style_Requis(other.Styles[s]);
        // The flag comparison is left out for callers that only care about shape, or that copy the
        // flags themselves.
        if ((compareFlags && a.Actif != b.Actif) || a.Grandeurs.size() != b.Grandeurs.size())
            return false;
        for (int g = 0; g < a.Grandeurs.size(); ++g) {
            CDbSensGrandeurObject& ga = Grandeur_Requise(a.Grandeurs[g]);
            CDbSensGrandeurObject const& gb = Grandeur_Requise(b.Grandeurs[g]);
            if (ga.Layers.size() != gb.Layers.size())
                return false;
            for (int l = 0; l < ga.Layers.size(); ++l) {
                CDbSensVetementObject& ea = Entree_Requise(ga.Layers[l]);
                CDbSensVetementObject const& eb = Entree_Requise(gb.Layers[l]);
                if (ea.Valeurs.size() != eb.Valeurs.size())
                    return false;
                // The callback runs as soon as one entry matches, before the rest of the tables is
                // compared. A callback that writes can therefore have changed the first entries
                // when the walk ends in false.
                onEntry(ea, eb);
            }
        }
    }
    return true;
}

// The stream status is not tested per value. QDataStream keeps its first error until it is reset,
// so one Verifier_Lecture after the whole table catches a failure at any value.
short Lire_Valeur(QDataStream& stream)
{
    qint16 value = 0;
    stream >> value;
    return value;
}

// A size record whose layer count is not the document's cannot be read in step.
void Verifier_Layers(CDbSensGrandeurObject const& size, short layerCount)
{
    if (size.Layers.size() != layerCount)
        KIV_FAIL("Unexpected error.");
}

// A short stream reads as zeros, which would turn every garment: a table read from one
// is not kept.
void Verifier_Lecture(QDataStream const& stream)
{
    if (stream.status() != QDataStream::Ok)
        KIV_FAIL("Unexpected error.");
}

} // namespace

// Deleting a null pointer does nothing, so missing records need no test. The three destructors
// chain: deleting a fabric's table frees its styles, their sizes and their layer entries.
CDbSensGrandeurObject::~CDbSensGrandeurObject()
{
    qDeleteAll(Layers);
}

CDbSensStyleObject::~CDbSensStyleObject()
{
    qDeleteAll(Grandeurs);
}

CDbSensStylesDuTissuObject::~CDbSensStylesDuTissuObject()
{
    qDeleteAll(Styles);
}

short CDbSensGrandeurObject::Ajoute_Sur_Liste_Sens_Grandeur_Par_Layer()
{
    Layers.append(new CDbSensVetementObject(0));
    return static_cast<short>(Layers.size() - 1);
}

// Builds one record per style, in table order, and hands the table to the caller. Until the
// release the smart pointer owns it, so a builder that throws for a later style frees the records
// already made.
CDbSensStylesDuTissuObject*
CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(short layerCount, CDbStyleObjectTable* styles,
                                                       short fabricNumber, CDbTissusObject* fabric, e_Version version)
{
    KIV_ASSERT(styles != nullptr);
    std::unique_ptr<CDbSensStylesDuTissuObject> table(
        new CDbSensStylesDuTissuObject(static_cast<short>(styles->size())));
    for (short i = 0; i < styles->size(); ++i) {
        // Styles are numbered from 1 but stored from 0: the style at position 2 is looked up in
        // the fabric as number 3.
        short const number = static_cast<short>(i + 1);
        table->Styles[i] = version == e_Version_Ancienne
            ? Nouveau_Sens_Du_Style_Vieilles_Versions(layerCount, styles->at(i), number, fabricNumber, fabric)
            : Nouveau_Sens_Du_Style(layerCount, styles->at(i), number, fabricNumber, fabric);
    }
    return table.release();
}

bool CDbSensStylesDuTissuObject::Verification_Des_Nb_Elements_Des_Listes(CDbSensStylesDuTissuObject const& other)
{
    return Parcourir_Deux_Tables(*this, other, false, [](CDbSensVetementObject&, CDbSensVetementObject const&) {});
}

// More than a comparison: each matching entry of this table takes over the other's values. Flags
// need no copy, since a true result means they were already equal.
bool CDbSensStylesDuTissuObject::Comparer_Sens_Tissus_Deux_Versions(CDbSensStylesDuTissuObject const& other)
{
    // Values copied before a disagreement stay.
    return Parcourir_Deux_Tables(
        *this, other, true,
        [](CDbSensVetementObject& mine, CDbSensVetementObject const& theirs) { mine.Valeurs = theirs.Valeurs; });
}

void CDbSensStylesDuTissuObject::Copie_Sens_Tissu(CDbSensStylesDuTissuObject const& other)
{
    // The whole shape is checked before the first write, so a refused copy leaves this table as it
    // was.
    if (!Verification_Des_Nb_Elements_Des_Listes(other))
        KIV_FAIL("Unexpected error.");
    // Flags are copied in a loop of their own because the walk below calls back only for entries,
    // and a style without sizes has none. The check above has already asserted the style records
    // on both sides.
    for (int s = 0; s < Styles.size(); ++s)
        Styles[s]->Actif = other.Styles[s]->Actif;
    Parcourir_Deux_Tables(*this, other, false, [](CDbSensVetementObject& mine, CDbSensVetementObject const& theirs) {
        mine.Valeurs = theirs.Valeurs;
    });
}

// Writes depth first: a style's flag, then its values size by size and layer by layer. An active
// style with one layer and two sizes of 3 and 2 garments takes 1 + 3 + 2 = 6 values, or 12 bytes.
// Lecture_Sens_Tissu reads in this same order, so a change here must be made there too.
void CDbSensStylesDuTissuObject::writeSensTissu(QDataStream& stream)
{
    for (CDbSensStyleObject* style : Styles) {
        CDbSensStyleObject const& record = Style_Requis(style);
        stream << qint16(record.Actif);
        for (CDbSensGrandeurObject* size : record.Grandeurs) {
            // A layer without entry has no garment to write, as an entry without values.
            for (CDbSensVetementObject const* entry : Grandeur_Requise(size).Layers) {
                if (entry == nullptr)
                    continue;
                for (short value : entry->Valeurs)
                    stream << qint16(value);
            }
        }
    }
}

// The handle must exist, but what it points to may be null. Clearing it makes a second call
// harmless, and when the handle is an element of the owning vector it leaves a null there that the
// owner's destructor accepts.
void Detruire_Sens_Du_Style_Hdl(CDbSensStyleObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    delete *handle;
    *handle = nullptr;
}

void Detruire_Sens_Grandeur_Layer(CDbSensGrandeurObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    delete *handle;
    *handle = nullptr;
}

void Detruire_Sens_Vetement_Hdl(CDbSensVetementObject** handle)
{
    KIV_ASSERT(handle != nullptr);
    delete *handle;
    *handle = nullptr;
}

// Current layout: a style that has no part in the fabric, or has no list for it, gets an inactive
// record without sizes. Otherwise the sizes and garment counts come from the fabric's own list.
CDbSensStyleObject* Nouveau_Sens_Du_Style(short layerCount, CDbStyleObject* style, short styleNumber,
                                          short fabricNumber, CDbTissusObject* fabric)
{
    KIV_ASSERT(style != nullptr && fabric != nullptr);
    CDbLayerGrandeursObjectTable* list = nullptr;
    if (fabric->Tissu_Implique_par_Style(styleNumber))
        list = Liste_Du_Tissu(*style, fabricNumber);
    short const sizes = list != nullptr ? list->Get_Nb_Grandeurs_Style() : short(0);
    std::unique_ptr<CDbSensStyleObject> record(new CDbSensStyleObject(sizes));
    record->Actif = list != nullptr ? 1 : 0;
    for (short k = 0; k < sizes; ++k) {
        CDbStyleGrandeurObject const* size = list->Get_Grandeur_Style(k);
        // The layers are read up to layerCount below, so a size with another number of layers is
        // refused before its entries are made.
        if (size->Get_Nb_Layers() != layerCount)
            KIV_FAIL("Unexpected error.");
        auto* grandeur = new CDbSensGrandeurObject(layerCount);
        // Stored before it is filled, so that the style record frees it if making an entry throws.
        record->Grandeurs[k] = grandeur;
        for (short l = 0; l < layerCount; ++l)
            grandeur->Layers[l] = Nouvelle_Entree(size->Get_Qte_BreakDown_Grandeur_Layer(l));
    }
    return record.release();
}

// Old layout: the size count comes from the style's first list, whichever fabric that list belongs
// to, and the size records exist even when the style is inactive. Garment counts still come from
// this fabric's list; without one, each entry is empty.
CDbSensStyleObject* Nouveau_Sens_Du_Style_Vieilles_Versions(short layerCount, CDbStyleObject* style, short styleNumber,
                                                            short fabricNumber, CDbTissusObject* fabric)
{
    KIV_ASSERT(style != nullptr && fabric != nullptr);
    CDbLayerGrandeursObjectTable const* first = style->Get_Nb_LGL() > 0 ? style->Get_LGL(0) : nullptr;
    short const sizes = first != nullptr ? first->Get_Nb_Grandeurs_Style() : short(0);
    std::unique_ptr<CDbSensStyleObject> record(new CDbSensStyleObject(sizes));
    record->Actif = fabric->Tissu_Implique_par_Style(styleNumber) ? 1 : 0;
    CDbLayerGrandeursObjectTable const* list = Liste_Du_Tissu(*style, fabricNumber);
    for (short k = 0; k < sizes; ++k) {
        auto* grandeur = new CDbSensGrandeurObject(layerCount);
        record->Grandeurs[k] = grandeur;
        for (short l = 0; l < layerCount; ++l)
            grandeur->Layers[l] = Nouvelle_Entree(list != nullptr ? list->Get_Qte_BreakDown_Grandeur_Layer(k, l) : 0);
    }
    return record.release();
}

// The caller's pointer stays null until the whole table has been read with the stream still good.
// After that the caller owns the table.
void Lecture_Sens_Tissu(QDataStream& stream, short layerCount, CDbSensStylesDuTissuObject** table,
                        CDbStyleObjectTable* styles, short fabricNumber, CDbTissusObject* fabric)
{
    KIV_ASSERT(table != nullptr);
    *table = nullptr;
    std::unique_ptr<CDbSensStylesDuTissuObject> lu(CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
        layerCount, styles, fabricNumber, fabric, e_Version_Courante));
    for (CDbSensStyleObject* style : lu->Styles) {
        // The stored flag replaces the one the builder set and is kept as read; a value other than
        // 0 or 1 counts as inactive in the lookup.
        style->Actif = Lire_Valeur(stream);
        for (CDbSensGrandeurObject* size : style->Grandeurs) {
            Verifier_Layers(*size, layerCount);
            for (CDbSensVetementObject* entry : size->Layers) {
                for (short& value : entry->Valeurs)
                    value = Lire_Valeur(stream);
            }
        }
    }
    Verifier_Lecture(stream);
    *table = lu.release();
}

// Reads an old-layout table, then moves its values into one of the current layout. The old table
// only serves to keep the stream in step and to carry the values across; it is freed on return.
void Lecture_Sens_Tissu_Corrigee(QDataStream& stream, short version, short layerCount, CDbStyleObjectTable* styles,
                                 short fabricNumber, CDbTissusObject* fabric, CDbSensStylesDuTissuObject** table,
                                 bool* shapesAgreed)
{
    KIV_ASSERT(table != nullptr && shapesAgreed != nullptr && fabric != nullptr);
    *table = nullptr;
    *shapesAgreed = false;
    std::unique_ptr<CDbSensStylesDuTissuObject> ancien(CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
        layerCount, styles, fabricNumber, fabric, e_Version_Ancienne));
    for (CDbSensStyleObject* style : ancien->Styles) {
        // Reduced to 0 or 1 because the comparison with the current table tests flags for
        // equality, and the builders set only those two values.
        style->Actif = Lire_Valeur(stream) != 0 ? 1 : 0;
        for (CDbSensGrandeurObject* size : style->Grandeurs) {
            if (version > 180) {
                // These files stored values nobody set: they are read past, not kept.
                Verifier_Layers(*size, layerCount);
                for (CDbSensVetementObject const* entry : size->Layers) {
                    for (int v = 0; v < entry->Valeurs.size(); ++v)
                        Lire_Valeur(stream);
                }
            } else {
                // Here the file holds one value per size instead of one per garment. Zero turns
                // every garment of the size in all its layers; any other value leaves the 1s the
                // entries were built with.
                short const tourne = Lire_Valeur(stream);
                Verifier_Layers(*size, layerCount);
                if (tourne != 0)
                    continue;
                for (CDbSensVetementObject* entry : size->Layers)
                    entry->Valeurs.fill(0);
            }
        }
    }
    // Checked before the fabric is touched, so a short file throws with the one-way flag
    // unchanged.
    Verifier_Lecture(stream);
    std::unique_ptr<CDbSensStylesDuTissuObject> courant(CDbSensStylesDuTissuObject::CreateSensTissuWithVersion(
        layerCount, styles, fabricNumber, fabric, e_Version_Courante));
    *shapesAgreed = courant->Comparer_Sens_Tissus_Deux_Versions(*ancien);
    // Shapes differ, for instance, when a style has no part in the fabric but its first list has
    // sizes: the old layout keeps those size records, the current one has none. The fabric then
    // stops being one-way and the caller gets no table.
    if (!*shapesAgreed) {
        fabric->Sens_Unique = false;
        return;
    }
    *table = courant.release();
}

// Two kinds of 2 come back. A missing fabric, piece, table, style record or layer entry also sets
// an error; a style, size or garment number past what is recorded, an inactive style or a bundle
// code of 0 leaves the error at 0.
short Avoir_Sens_Piece(CDbTissusObject* fabric, t_1_Based layer, CDbPieceObject* piece, t_1_Based const& sizePosition,
                       short bundleCode, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (fabric == nullptr)
        *error = kErreurPasDeTissu;
    else if (piece == nullptr)
        *error = kErreurPasDePiece;
    else if (fabric->Sens_Styles == nullptr)
        *error = kErreurPasDeTable;
    if (*error != 0)
        return kSensIndecis;
    QVector<CDbSensStyleObject*> const& styles = fabric->Sens_Styles->Styles;
    short const s = piece->Get_No_Style_Piece();
    if (s < 1 || s > styles.size())
        return kSensIndecis;
    CDbSensStyleObject const* style = styles[s - 1];
    if (style == nullptr) {
        *error = kErreurPasDeStyle;
        return kSensIndecis;
    }
    if (!style->Est_Style_actif_Dans_Sens_Du_Style() || sizePosition > style->Grandeurs.size())
        return kSensIndecis;
    // A missing size record, or a layer past its entries, has no entry for the layer.
    CDbSensGrandeurObject const* size = style->Grandeurs[sizePosition - 1];
    CDbSensVetementObject const* entry
        = size != nullptr && layer <= size->Layers.size() ? size->Layers[layer - 1] : nullptr;
    if (entry == nullptr) {
        *error = kErreurPasDeLayer;
        return kSensIndecis;
    }
    // Tested before the subtraction, which would turn 0 into -64, not a garment number.
    if (bundleCode == 0)
        return kSensIndecis;
    // Bundle codes are the character codes of the letters: "A" is 65 and gives garment 1, "C" is
    // 67 and gives garment 3, read at index 2. A letter past the recorded garments, such as "Z" in
    // a size of 5, answers 2.
    t_1_Based const garment(static_cast<short>(bundleCode - 64));
    if (garment > entry->Valeurs.size())
        return kSensIndecis;
    return entry->Valeurs[garment - 1];
}

} // namespace KivSystem
