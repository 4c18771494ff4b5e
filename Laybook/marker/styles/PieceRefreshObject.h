#pragma once

// What a pattern refresh holds while it runs: per fabric the records of the pieces it
// keeps, replaces or adds, the pieces read from the opened pattern, the style generated
// for it, the scrap exchanged with the clipboard, and the pieces saved before their
// first change. Only the refresh needs them, so they are never written to a file.
//
// The generated style and the style to match are kept apart: the first is owned here,
// the second belongs to the drawing.

#include "Laybook/marker/pieces/PieceObject.h"

#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

#include <vector>

class t_Gradation;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbStyleObject;
class CDbTissusObjectTable;

// Whatever a refresh attaches to a piece record; released through its destructor.
class t_Liens_Refresh
{
public:
    virtual ~t_Liens_Refresh() = default;
};

class CDbPieceRefreshObject
{
public:
    CDbPieceRefreshObject(bool changed, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                          CDbPieceRefreshObject* next);
    CDbPieceRefreshObject(CDbPieceRefreshObject const&) = delete;
    CDbPieceRefreshObject& operator=(CDbPieceRefreshObject const&) = delete;
    // Frees the links object; never the pieces.
    ~CDbPieceRefreshObject();

    // 1-based from this record; null past the end.
    CDbPieceRefreshObject* Trouve_Piece_Refresh_Selon_Index(short position);
    short Compte_Nb_De_Pieces_Refresh_Du_Tissus();

    bool Change;
    // Not owned.
    CDbPieceObject* Ancienne_Piece;
    CDbPieceObject* Nouvelle_Piece;
    // Owned; null in every record the library builds.
    t_Liens_Refresh* Liens = nullptr;
    CDbPieceRefreshObject* Suivant;
};

class CDbTissusRefreshObject
{
public:
    QString Nom;
    QString Description;
    CDbPieceRefreshObject* Pieces = nullptr;
    // 1-based; 0 none.
    short Piece_Selectionnee = 0;
};

class CDbPieceOriginaleObject
{
public:
    void Detruire_La_Piece();

    // Owned.
    CDbPieceObject* Piece = nullptr;
    short Index_Tissu = 0;
    short Position_Piece = 0;
};

// Owns the pieces of its entries.
class CDbPieceOriginaleObjectTable : public QVector<CDbPieceOriginaleObject>
{
public:
    explicit CDbPieceOriginaleObjectTable(short count = 0) : QVector<CDbPieceOriginaleObject>(count > 0 ? count : 0) {}
};

class CDbPatternRefreshObject
{
public:
    CDbPatternRefreshObject() = default;
    CDbPatternRefreshObject(CDbPatternRefreshObject const&) = delete;
    CDbPatternRefreshObject& operator=(CDbPatternRefreshObject const&) = delete;
    // Frees what it owns; Detruire_Pattern_Refresh_Hdl ends a refresh properly.
    ~CDbPatternRefreshObject();

    // For a record that holds nothing yet: what the pointers held is not released.
    void Initialise_Refresh(CDbMarkerDrawing* drawing, CDbTissusObjectTable& fabrics, short count);
    // The opened nest is replaced; null is accepted.
    void Set_Nid_Du_Patron_Ouvert(t_Gradation* nest);
    // The entry of fabric number (from 1), or null for a number the record does not
    // hold: callers pass numbers from the drawing and from the clipboard.
    CDbTissusRefreshObject* Tissu_Refresh(int number) const;

    // Owned: the style generated for the opened pattern.
    CDbStyleObject* Style_Genere = nullptr;
    // Owned, with their pieces.
    CDbPiecesObjectTable Pieces_Ouvertes;
    // Owned, with their pieces: opened pieces that a later opening replaced; records
    // may still hold them as new pieces, so they live as long as the record.
    CDbPiecesObjectTable Pieces_Ouvertes_Remplacees;
    // One of the opened pieces; not owned.
    CDbPieceObject* Piece_Ouverte_Selectionnee = nullptr;
    QString Nom_Scrap;
    // Owned.
    t_Gradation* Nid_Scrap = nullptr;
    // Not owned.
    CDbPieceObject* Piece_Marker_Scrap = nullptr;
    // Owned.
    CDbPieceObject* Piece_Scrap = nullptr;
    short Version_Scrap = 0;
    // Owned.
    CDbPieceOriginaleObjectTable* Pieces_Originales = nullptr;
    short Mode_Scrap = 0;
    // Owned.
    t_Gradation* Nid_Ouvert = nullptr;
    // Not owned: the nest of the style to match, or the opened nest.
    t_Gradation* Nid_Cible = nullptr;
    // Not owned: the existing style the opened pattern is matched to.
    CDbStyleObject* Style_A_Apparier = nullptr;
    short Valeur_Scrap = 0;
    short Tissu_Courant = 0;
    short Nb_Tissus = 0;
    QVector<boost::shared_ptr<CDbTissusRefreshObject>> Tissus;
};

// 3001 no drawing, 3002 a drawing without fabric.
// The one release path: frees what the record owns in a fixed order, clearing each
// pointer it frees, then the record; the selected opened piece, the scrap marker
// piece, the target nest and the records' pieces are not the record's.
CDbPatternRefreshObject* Nouveau_Pattern_Refresh_Hdl(CDbMarkerDrawing* drawing, short* err);
void Detruire_Pattern_Refresh_Hdl(CDbPatternRefreshObject** handle, short* err);
CDbPieceRefreshObject* Nouvelle_Liste_Piece_refresh(CDbPieceObject* first);
void Detruire_Liste_Piece_refresh(CDbPieceRefreshObject* first);
void La_Piece_Dans_Liste_Piece_Originales(CDbPieceOriginaleObjectTable* table, short fabric, short position,
                                          short* err, CDbPieceObject** piece);
void Detruire_Liste_De_Piece_Originales(CDbPieceOriginaleObjectTable** handle);

} // namespace KivSystem
