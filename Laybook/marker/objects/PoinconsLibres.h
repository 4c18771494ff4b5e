#pragma once

// Free punch holes: punches placed on a fabric layer outside any piece, each a point
// of characteristic 6 whose punch record is one record shared by every free punch.
// A layer owns its manager; a manager owns its punches.
//
// From file version 4592 a fabric layer's record stores the count of its free punches
// and each punch's point record with doubles.

#include "Laybook/base/IndexTypes.h"
#include "Laybook/jobs/ExportCutFile.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QObject>
#include <QVector>

#include <vector>

class Rect_Reel;
class t_Point2D;
class t_Punch_Carac;

namespace KivSystem {

class CDbGrPolysObject;
class CDbLayerTissuObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissusObject;

class CDbPoinconsLibres : public QObject
{
public:
    // A new point at the position, with a fresh identifier.
    explicit CDbPoinconsLibres(t_Point2D const& position);
    // The point's identifier and coordinates only.
    explicit CDbPoinconsLibres(CDbMarkPointObject const& point);
    CDbPoinconsLibres(CDbPoinconsLibres const& other);
    CDbPoinconsLibres& operator=(CDbPoinconsLibres const& other);
    ~CDbPoinconsLibres() override;

    static QString const mObjectName;
    // The record every free punch points to.
    static t_Punch_Carac& s_poincon_carac();

    void Aux_Creation(CDbMarkPointObject const& source);
    // The shared record is never freed.
    void Aux_Destruction();
    t_Punch_Carac* Initialiser_Carac_Poincon();

    t_Point2D Avoir_Position() const;
    void Deplacer(t_Point2D const& v);
    // Half-size 1 when large, 0.5 otherwise.
    Rect_Reel Calculer_Rectangle_Englobant(bool large) const;

    CDbMarkPointObject const* Get_Point() const { return Point; }

private:
    // Owned.
    CDbMarkPointObject* Point = nullptr;
};

class CDbConteneurPoinconsLibres
{
public:
    CDbConteneurPoinconsLibres() = default;
    virtual ~CDbConteneurPoinconsLibres();

    void Ajouter_Poincon(CDbPoinconsLibres const& punch);
    // std::out_of_range outside 1 to the count.
    CDbPoinconsLibres const& Avoir_Poincon(t_1_Based const& index) const;
    void Supprimer_Tous_Les_Poincons();
    int Get_Nb_Poincons() const { return static_cast<int>(Poincons.size()); }

protected:
    std::vector<CDbPoinconsLibres> Poincons;
};

// The free punches of one layer.
class CDbGestPoinconsLibres : public CDbConteneurPoinconsLibres
{
public:
    explicit CDbGestPoinconsLibres(CDbLayerTissuObject* layer) : Layer(layer) {}
    ~CDbGestPoinconsLibres() override;

    bool Est_Poincon_Valide(CDbPoinconsLibres const& punch) const;
    void Supprimer_Poincons_Invalides();
    // Every punch whose small square holds the click; true when one went.
    bool Supprimer_Poincons_Clics(t_Point2D const& click);
    // Every layer of the current fabric.
    static void Supprimer_Poincons_Invalides(CDbMarkerDrawing* drawing);

private:
    // Not owned: the layer owns the manager.
    CDbLayerTissuObject* Layer;
};

// Which free punches a cut export writes.
class CDbExtracteurPoinconsLibres
{
public:
    static bool Est_Poincon_Dans_Interieur_Polygone(CDbPoinconsLibres const& punch,
                                                    t_Acces_Liste_Vecteurs const& contour);
    static bool Est_Poincon_Dans_Layer_Occupe(CDbPoinconsLibres const& punch, CDbLayerTissuObject const* layer);
    static bool Est_Poincon_Dans_Interieur_GrPolys(CDbPoinconsLibres const& punch, CDbGrPolysObject const& group);
    bool Est_Poincon_Dans_Aucun_Polygone_A_Decouper(CDbPoinconsLibres const& punch, e_Export_Cut_File kind, bool flag,
                                                    std::vector<CDbPolygone const*> const& polygons) const;
    static std::vector<CDbPolygone const*> Convertir_Liste_Polygones(QVector<CDbPolygone*> const& polygons);
    static std::vector<CDbPolygone const*> Convertir_Liste_Polygones(CDbPolygoneTable* polygons);
    void Extraire_Poincons_A_Decouper(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric, e_Export_Cut_File kind,
                                      bool flag, std::vector<CDbPolygone const*> const& polygons,
                                      CDbConteneurPoinconsLibres* result) const;
    void Extraire_Poincons_Export_ANSI_Parvex(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric,
                                              QVector<CDbPolygone*> const& polygons,
                                              CDbConteneurPoinconsLibres* result) const;
    void Extraire_Poincons_Export_ANSI(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric,
                                       CDbPolygoneTable* polygons, CDbConteneurPoinconsLibres* result) const;
    void Extraire_Poincons_Vue_Parvex(CDbMarkerDrawing const& drawing, CDbTissusObject* fabric,
                                      CDbConteneurPoinconsLibres* result) const;
};

} // namespace KivSystem
