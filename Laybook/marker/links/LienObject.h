#pragma once

// An internal line of a placed piece between two points, each taken from the contour
// point list or from the internal point list, and the list of such links. Link ends
// are 1-based positions in the list their flag names; list element access is 0-based.
//
// Kind 0: a link made from a pattern link; kind 1: a seam line added by the piece
// conversion. Error codes: 3008 no source list to duplicate, 3031 lists missing or of
// different sizes, 3039 no list, 3040 a position outside the list.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/TraitInfo.h"

#include <QVector>

class Lien_Objet;
class QDataStream;

namespace KivSystem {

class CDbMarkerDrawing;

// What a link's kind says it is.
enum e_Type_Lien_Data : std::int32_t { e_Lien_Data_Simple = 0, e_Lien_Data_Couture = 1 };

class CDbLienObject
{
public:
    // Ends cleared, kind 0, a line info without pattern link and with rank 0.
    CDbLienObject();
    explicit CDbLienObject(Lien_Objet* link);

    // Ends cleared and kind 0; the line info stays.
    void Init_Lien();
    // Swaps the ends and toggles the line info's reversed flag.
    void Echanger_V1_V2();
    void Copie_Lien_Data(CDbLienObject const& other);
    void Echanger_Lien_Infos(CDbLienObject* other);
    // Out points that are null or whose index lies outside 1 to their list's count are
    // left alone.
    void Get_Vecteurs_Du_Lien(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                              CDbMarkPointObject* v1, CDbMarkPointObject* v2) const;
    // Indices wrap around their list's count, so count + 1 names the first point.
    // AssertionError for a missing out point or an empty named list.
    static void Avoir_Vecteurs_Selon_Lien(CDbLienObject const& link, t_Acces_Liste_Vecteurs const& contour,
                                          t_Acces_Liste_Vecteurs const& internal, CDbMarkPointObject* v1,
                                          CDbMarkPointObject* v2);

    // The link record; the line info is present from version 4200.
    void write(CDbMarkerDrawing const& drawing, QDataStream& stream, short version) const;
    void read(CDbMarkerDrawing const& drawing, QDataStream& stream, short version);

    bool V1_Sur_Contour = false;
    bool V2_Sur_Contour = false;
    short Index_V1 = 0;
    short Index_V2 = 0;
    CDbTraitInfo Trait_Info;
    // Tests compare its low 16 bits.
    std::int32_t Sorte = 0;
};

class CDbLiensObjectTable
{
public:
    CDbLiensObjectTable() = default;
    explicit CDbLiensObjectTable(short n);

    // 0-based, unchecked.
    CDbLienObject& operator[](short i) { return Liens[i]; }
    CDbLienObject const& operator[](short i) const { return Liens[i]; }
    short Get_Nb_Liens() const { return static_cast<short>(Liens.size()); }
    QVector<CDbLienObject>& getLienObjectTable() { return Liens; }
    QVector<CDbLienObject> const& getLienObjectTable() const { return Liens; }

    // After a contour point was inserted (true) or removed at the 1-based index.
    void Ajuster_Liens_Sur_Contour(short index, bool inserted);
    // After the contour's point order was reversed.
    void Inverser_Liste_Liens(t_Acces_Liste_Vecteurs const& contour);
    // 1-based, 1 to count + 1; 3040 otherwise.
    void Inserer_Dans_Liste_De_Liens(short position, CDbLienObject const& link, short* code);

    // Resizes to the stored count; the list changes only when the whole record was
    // read. t_Exception_IO code 0 for a negative count.
    void read(CDbMarkerDrawing const& drawing, QDataStream& stream, short version);
    // The new list is handed out only after a complete read; otherwise t_Exception_IO
    // code 0 (a negative count: FatalError "Unexpected error.").
    static void readPieceGrandeur(CDbMarkerDrawing const& drawing, QDataStream& stream, short version,
                                  CDbLiensObjectTable** out);
    static bool Lien_Existe_Dans_Liste_Liens(CDbLiensObjectTable* list, short kind);

private:
    QVector<CDbLienObject> Liens;
};

// The first end of the current link meets the second end of the previous one (0.00006).
bool Lien_Courant_Continue_Lien_Avant(t_Acces_Liste_Vecteurs const& contour, t_Acces_Liste_Vecteurs const& internal,
                                      CDbLienObject const& current, CDbLienObject const& previous);
// The position of one end, or the origin when its index lies outside its list: the
// chain building compares many ends and needs no whole point for that.
t_Point2D Position_Extremite_Lien(CDbLienObject const& link, bool first, t_Acces_Liste_Vecteurs const& contour,
                                  t_Acces_Liste_Vecteurs const& internal);
// The 0-based position of a 1-based end index wrapped around a list of count points,
// never negative. AssertionError for an empty list.
short Index_Circulaire_Lien(short index, short count);
// Every end names a point of its list, count + 1 included (the wrap): what a record
// read from a file must satisfy before its ends are followed. Missing or empty lists
// hold no end.
bool Extremites_Liens_Valides(CDbLiensObjectTable const* links, t_Acces_Liste_Vecteurs const& contour,
                              t_Acces_Liste_Vecteurs const& internal);
// FatalError "Unexpected error." below 0.
CDbLiensObjectTable* Nouvelle_Liste_De_N_Liens(short n);
CDbLiensObjectTable* Nouvelle_Liste_De_Liens();
// No list grows past 32767 links: FatalError "Unexpected error.", nothing changed.
void Ajoute_Sur_Liste_De_Liens(CDbLiensObjectTable* list, CDbLienObject const& link, short* code);
// 1-based.
void Retirer_De_Liste_De_Liens(CDbLiensObjectTable* list, short position, short* code);
void Copie_Liste_De_Liens(CDbLiensObjectTable* source, CDbLiensObjectTable* target, short* code);
// True exactly when it failed; every caller tests it so.
bool Dupliquer_Liste_De_Liens(CDbLiensObjectTable* source, CDbLiensObjectTable** out, short* code);

} // namespace KivSystem
