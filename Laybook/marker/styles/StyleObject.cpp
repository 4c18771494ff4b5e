/*
 * Implements a style as three owned parts: a link record to its source file, a table of breakdown
 * lists by fabric, and a grading nest. Both constructors go through Nouveau_Style, which sets up
 * the first two, so the many methods that forward to them test no pointer; the nest may be null.
 * List positions count from 0, whereas Trouver_Liste_Grandeurs_Layer searches by the fabric number
 * stored in a list. CDbStyleObjectTable owns its styles and frees them on removal or destruction.
 * The closing function recomputes a piece's measurements and contours, size by size, from its
 * outline and a nest.
 */
#include "Laybook/marker/styles/StyleObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/file/Data_File_Link.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QString>

#include <memory>
#include <stdexcept>

namespace KivSystem {

namespace {

// No breakdown list can belong to a fabric number below 1.
constexpr short kErreurPasDeListe = 3047;

} // namespace

// Each fabric gets a list of its own, so 3 fabrics with 5 sizes give three lists of 5 sizes, at
// positions 0 to 2, which can later be changed separately.
CDbStyleObject::CDbStyleObject(short fabricCount, short sizeCount, short layerCount, t_Gradation* nest)
{
    // The style owns the nest from the call on, even when it refuses to be built: no
    // caller frees a nest it handed over.
    std::unique_ptr<t_Gradation> owned(nest);
    if (fabricCount < 1 || sizeCount < 1)
        KIV_FAIL("Unexpected error.");
    Nouveau_Style(owned.release());
    // A constructor that throws runs no destructor: what the style holds goes here.
    try {
        for (short fabric = 0; fabric < fabricCount; ++fabric) {
            short code = 0;
            CDbLayerGrandeursObjectTable* list = Nouvelle_Liste_N_Grandeurs_Layer(sizeCount, layerCount, &code);
            // The list enters the table before the code is tested. One returned together with an
            // error is then already held by the style when Liberer runs, instead of being lost
            // with the exception.
            BreakDowns->append(list);
            if (code != 0)
                KIV_FAIL("Unexpected error:fail to add fabric.");
        }
    } catch (...) {
        Liberer();
        throw;
    }
}

// Creates places without lists or a nest, to be filled afterwards. Until a place has its list,
// searches by fabric number pass over it and BreakDowns_Identiques_Du_Style asserts.
CDbStyleObject::CDbStyleObject(short fabricCount)
{
    if (fabricCount < 1)
        KIV_FAIL("Unexpected error.");
    Nouveau_Style(nullptr);
    for (short fabric = 0; fabric < fabricCount; ++fabric)
        BreakDowns->append(nullptr);
}

CDbStyleObject::~CDbStyleObject()
{
    Liberer();
}

// Serves both the destructor and the constructor that fails. The pointers are cleared after each
// delete, so running it again frees nothing twice.
void CDbStyleObject::Liberer() noexcept
{
    delete Link_Info;
    Link_Info = nullptr;
    delete BreakDowns;
    BreakDowns = nullptr;
    delete Gradation;
    Gradation = nullptr;
}

// Overwrites the pointers without releasing what they held, so it is for a style under
// construction. To change the nest of a finished style, use Set_Grading_Style.
void CDbStyleObject::Nouveau_Style(t_Gradation* nest)
{
    Link_Info = new CDbMarkerFileLinkObject();
    Bloc_Fusion = false;
    Sorte = 0;
    Version_Patron = 0;
    BreakDowns = new CDbBreakDownsParTissuTableObject();
    Gradation = nest;
}

CDbStyleObjectTable::~CDbStyleObjectTable()
{
    qDeleteAll(*this);
}

CDbStyleObject* CDbStyleObjectTable::Get_Style(short position) const
{
    // QVector's at() checks its index by assertion in debug builds, so the range is tested here to
    // give callers an exception in every build. A position equal to size() is already outside.
    if (position < 0 || position >= size())
        throw std::out_of_range("style index out of range");
    return at(position);
}

// The 5 sizes the table's own values, held in the base class. The places for styles start null,
// and a negative count gives none.
CDbStylesAttributsObjectTable::CDbStylesAttributsObjectTable(short styleCount)
    : CDbStyleAttributObject(5), Styles(styleCount > 0 ? styleCount : 0, nullptr)
{
}

CDbStylesAttributsObjectTable::~CDbStylesAttributsObjectTable()
{
    qDeleteAll(Styles);
}

QString CDbStyleObject::Get_Style_Name() const
{
    // A style has no name field: the original file name in the link record is its name. Changing
    // that file name therefore renames the style and can change the answer of Est_Un_Style_Block.
    return Link_Info->Nom_Fichier_Original;
}

QString CDbStyleObject::Nom_Fichier_Original_Link_Info() const
{
    return Get_Style_Name();
}

void CDbStyleObject::Set_Nom_Fichier_Original_Link_Info(QString name)
{
    Link_Info->Set_Nom_Fichier_Original(name);
}

void CDbStyleObject::Avoir_LinkFile(QString* path)
{
    KIV_ASSERT(path != nullptr);
    Link_Info->Avoir_LinkFile(path);
}

void CDbStyleObject::Set_FileLink_Info(QString const& path)
{
    Link_Info->Set_FileLink(path);
}

unsigned long CDbStyleObject::Date_Modif_Link_Info()
{
    return Link_Info->Date_Modif;
}

void CDbStyleObject::Set_Date_Modif_Link_Info(unsigned long date)
{
    Link_Info->Set_Date_Modif(date);
}

void CDbStyleObject::Active_Link_Info()
{
    Link_Info->Actif = true;
}

void CDbStyleObject::UnLink_Info()
{
    // Clears the flag and nothing else. File path, date and password remain in the record, so
    // Active_Link_Info can resume the same link.
    Link_Info->Actif = false;
}

bool CDbStyleObject::Est_Linked()
{
    return Link_Info->Actif;
}

QString CDbStyleObject::getLinkedFilePassword() const
{
    return Link_Info->Mot_De_Passe;
}

void CDbStyleObject::setLinkedFilePassword(QString const& password)
{
    Link_Info->Mot_De_Passe = password;
}

// The link record is the file's own: the password is no field of it.
void CDbStyleObject::writeLinkInfo(QDataStream& stream, short version, bool clearLinked)
{
    Link_Info->write(stream, clearLinked, version);
}

void CDbStyleObject::readLinkInfo(QDataStream& stream, short version, e_Format_Data_File_Link format)
{
    Link_Info->read(stream, version, format);
}

void CDbStyleObject::Set_Grading_Style(t_Gradation* nest)
{
    // Handing back the nest the style holds would free it and keep it.
    if (nest == Gradation)
        return;
    // The style owns the new nest from here on. Other pointers to the former nest are dead after
    // this, including the target nest of a refresh record that was matched to this style.
    delete Gradation;
    Gradation = nest;
}

bool CDbStyleObject::Est_Un_Style_Block() const
{
    return Est_Un_Nom_Style_Bloc(Get_Style_Name());
}

short CDbStyleObject::Get_Nb_LGL() const
{
    return static_cast<short>(BreakDowns->size());
}

bool CDbStyleObject::A_Une_Liste_Grandeurs_Layer_Data(short p) const
{
    return BreakDowns->Liste_A(p) != nullptr;
}

CDbLayerGrandeursObjectTable* CDbStyleObject::Get_LGL(long p)
{
    return BreakDowns->Liste_A(p);
}

void CDbStyleObject::Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(CDbLayerGrandeursObjectTable* list)
{
    // The list goes to the end whatever fabric number it carries. Position and fabric number are
    // thus independent: a list for fabric 4 may sit at position 0.
    BreakDowns->append(list);
}

void CDbStyleObject::Nouvelle_Liste_De_BreakDowns_Par_Tissu_Data()
{
    // The new table is allocated before the old one is deleted, so a failed allocation leaves the
    // style with its present lists.
    auto* fresh = new CDbBreakDownsParTissuTableObject();
    delete BreakDowns;
    BreakDowns = fresh;
}

short CDbStyleObject::Get_Index_Tissu_L_BreakDowns(short p) const
{
    return BreakDowns->Get_Index_Tissu(p);
}

void CDbStyleObject::Set_Index_Tissu_L_BreakDowns(short p, short fabricNumber)
{
    BreakDowns->Set_Index_Tissu(p, fabricNumber);
}

short CDbStyleObject::Get_Nb_Grandeurs_Style_L_BreakDowns(short p) const
{
    return BreakDowns->Get_Nb_Grandeurs_Style(p);
}

short CDbStyleObject::Get_Numero_Grandeur_L_BreakDowns(short p, short size) const
{
    return BreakDowns->Get_Numero_Grandeur(p, size);
}

void CDbStyleObject::Set_Numero_Grandeur_L_BreakDowns(short p, short size, short number)
{
    BreakDowns->Set_Numero_Grandeur(p, size, number);
}

void CDbStyleObject::Get_Appellation_Grandeur_L_BreakDowns(short p, short size, QString& name) const
{
    BreakDowns->Get_Appellation_Grandeur(p, size, name);
}

void CDbStyleObject::Set_Appellation_Grandeur_L_BreakDowns(short p, short size, QString name)
{
    BreakDowns->Set_Appellation_Grandeur(p, size, name);
}

short CDbStyleObject::Get_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer)
{
    return BreakDowns->Get_Qte_BreakDown_Grandeur_Layer(p, size, layer);
}

void CDbStyleObject::Set_Qte_BreakDown_Grandeur_Layer(short p, t_0_Based size, t_0_Based layer, short quantity)
{
    BreakDowns->Set_Qte_BreakDown_Grandeur_Layer(p, size, layer, quantity);
}

short CDbStyleObject::Get_Nb_Layers_L_BreakDowns(short p, short size) const
{
    return BreakDowns->Get_Nb_Layers(p, size);
}

void CDbStyleObject::Ajoute_Quantite_Layer_L_BreakDowns(short p, long size)
{
    BreakDowns->Ajoute_Quantite_Layer(p, size);
}

void CDbStyleObject::Retire_Quantite_Layer_L_BreakDowns(short p, long size, t_0_Based layer)
{
    BreakDowns->Retire_Quantite_Layer(p, size, layer);
}

void CDbStyleObject::Retirer_De_Liste_De_BreakDowns_Par_Tissu(t_0_Based p)
{
    BreakDowns->Retirer_De_Liste_De_BreakDowns_Par_Tissu(p);
}

void CDbStyleObject::Redimensionne_L_BreakDowns(short n)
{
    BreakDowns->Redimensionne(n);
}

// Gives the first list carrying the fabric number; the list stays the style's. The code is set
// just for a number below 1. A valid number that no list carries returns null with code 0, so
// callers must test the pointer as well as the code.
CDbLayerGrandeursObjectTable* CDbStyleObject::Trouver_Liste_Grandeurs_Layer(short fabricNumber, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    if (fabricNumber < 1) {
        *code = kErreurPasDeListe;
        return nullptr;
    }
    for (CDbLayerGrandeursObjectTable* list : *BreakDowns) {
        if (list != nullptr && list->No_Tissu == fabricNumber)
            return list;
    }
    return nullptr;
}

// Comparing each list with the first is enough, since lists equal to the first are equal to one
// another. A single list gives true without a comparison. For lists A, A, B the loop passes
// position 1 and returns false at position 2. An empty place is a broken precondition and asserts.
bool CDbStyleObject::BreakDowns_Identiques_Du_Style() const
{
    CDbLayerGrandeursObjectTable* const first = BreakDowns->Liste_A(0);
    KIV_ASSERT(first != nullptr);
    for (short p = 1; p < Get_Nb_LGL(); ++p) {
        CDbLayerGrandeursObjectTable const* const other = BreakDowns->at(p);
        KIV_ASSERT(other != nullptr);
        if (!first->Deux_Listes_Grandeurs_Layer_Identique(*other))
            return false;
    }
    return true;
}

bool CDbStyleObject::NS_Match_Ce_Style(CDbNewStyleObject const& description, short fabricNumber, short* code)
{
    CDbLayerGrandeursObjectTable const* const list = Trouver_Liste_Grandeurs_Layer(fabricNumber, code);
    // False is returned both for a real mismatch and for a fabric without a list; a nonzero code
    // marks an invalid fabric number.
    if (*code != 0 || list == nullptr)
        return false;
    // The description's first list stands for the whole description, whichever fabric is asked
    // about.
    CDbLayerGrandeursObjectTable const* const wanted = description.Get_LGL(0);
    KIV_ASSERT(wanted != nullptr);
    short const count = list->Get_Nb_Grandeurs_Style();
    // Equal counts keep the loop below within both lists. Sizes are then compared place by place,
    // so numbers 1, 2, 3 do not match 1, 3, 2.
    if (wanted->Get_Nb_Grandeurs_Style() != count)
        return false;
    // Only the size numbers decide: names and quantities are the new style's own.
    for (short size = 0; size < count; ++size) {
        if (list->Get_Grandeur_Style(size)->No_Grandeur != wanted->Get_Grandeur_Style(size)->No_Grandeur)
            return false;
    }
    return true;
}

void CDbStyleObjectTable::Ajoute_Un_Style(CDbStyleObject* style)
{
    KIV_ASSERT(style != nullptr);
    // The table owns the style from here and its destructor deletes it. Adding the same style
    // twice would have it deleted twice.
    append(style);
}

void CDbStyleObjectTable::Eliminer_Un_Style(short styleNumber)
{
    // The pieces keep their style numbers: renumbering them is the caller's work.
    CDbStyleObject* const style = Get_Style(static_cast<short>(styleNumber - 1));
    QVector<CDbStyleObject*>::remove(styleNumber - 1);
    delete style;
}

CDbLayerGrandeursObjectTable*
CDbStyleObjectTable::Trouver_Liste_Grandeurs_Layer_Liste_Styles(short position, short fabricNumber, short* code)
{
    // The position counts from 0 here, unlike the style number taken by Eliminer_Un_Style. A
    // position outside the table throws; a missing list is reported as in the style's own search.
    CDbStyleObject* const style = Get_Style(position);
    KIV_ASSERT(style != nullptr);
    return style->Trouver_Liste_Grandeurs_Layer(fabricNumber, code);
}

CDbGrandeurAttributObject* CDbStylesAttributsObjectTable::Get_Attribut_Selon_Index(short i)
{
    // Five categories; another position would reach past the table's own values.
    KIV_ASSERT(i >= 0 && i < Attributs.size());
    // The pointer leads into the vector's storage, so it must not be kept across a resize of
    // Attributs.
    return &Attributs[i];
}

void CDbStylesAttributsObjectTable::Set_A_Zero_Attribut_Style()
{
    // The vector is taken by reference so that the reset reaches the stored values, not a copy.
    // Each value becomes a default-constructed one, and the number of values does not change.
    auto zero = [](QVector<CDbGrandeurAttributObject>& values) {
        for (CDbGrandeurAttributObject& value : values)
            value = CDbGrandeurAttributObject();
    };
    zero(Attributs);
    for (CDbStyleAttributObject* style : Styles) {
        if (style != nullptr)
            zero(style->Attributs);
    }
}

// Works through the sizes in order and writes each result into the piece's record for that size.
// When it returns with a code other than 0, the piece may hold a mix of new and earlier values.
void Recalculer_Parametres_Pieces_Grandeurs(CDbMarkerDrawing*, t_Gradation* nest, bool, CDbPieceObject* piece,
                                            short* code)
{
    KIV_ASSERT(nest != nullptr && piece != nullptr && code != nullptr);
    *code = 0;
    Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(piece);
    t_Tailles_Du_Nid sizes(nest);
    // A size that fails ends the work: the sizes before it keep their new values.
    for (short size = 1; size <= nest->Nid_Nb_Grandeurs(); ++size) {
        // Sizes count from 1 up to the nest's count, and the piece must have a record for each of
        // them, because the record is used without a test.
        CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(size);
        // The rectangle throws for a contour without a point: the list goes then too,
        // and the size's record is left as it was.
        std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> computed(
            Contour_Piece_Grandeur_Du_Gabarit(outline, sizes, size, code),
            [](CDbVecteursObjectTable* l) { Detruire_Liste_De_Vecteurs(&l); });
        if (*code != 0)
            return;
        // Area and rectangle are both computed into locals before either is stored, so an
        // exception from one calculation cannot leave the record with half of the pair.
        double const area = Aire_Liste_Vect(computed.get());
        Rect_Reel rectangle;
        // The centre is started at the origin point and passed by address because the calculation
        // takes one; it is not stored in the record.
        CDbMarkPointObject centre = CDbMarkerShareGlobales::instance()->getOriginePoint();
        Calcul_Rect_Englobant(&rectangle, &centre, false, computed.get());
        record->Aire = area;
        record->Rect_Englobant = rectangle;
        // A record kept without its contour list stays without one.
        if (record->Contour != nullptr) {
            CDbVecteursObjectTable* copy = nullptr;
            // The record needs its own copy, since the computed list is freed at the end of this
            // turn of the loop. Copying before the old contour is destroyed means that a copy that
            // throws leaves the record with a valid contour.
            Dupliquer_Liste_Vect(computed.get(), &copy);
            Detruire_Liste_De_Vecteurs(&record->Contour);
            record->Contour = copy;
        }
    }
}

} // namespace KivSystem
