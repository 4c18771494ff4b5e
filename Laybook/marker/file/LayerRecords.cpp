// The fabric layer records of the marker file: per layer its placed groups, header,
// lengths, width, area, guide lines, texts, cut-down displays and free punches.
//
// The reader believes nothing it reads: a short stream, a negative group count, a
// count larger than the bytes left or a non-finite real ends the read as a damaged
// record. What was read so far already belongs to the layer and goes with it.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Chevauchement.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/io/KivIO.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/io/Table_Index.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerRecords_p.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextRecords.h"

#include <QIODevice>
#include <QVector>

#include <algorithm>
#include <memory>
#include <utility>

namespace KivSystem {

namespace {

// File versions above which (or from which) a field is read.
constexpr short k_V_Tous_Les_Layers = 249;
constexpr short k_V_Texte_Ligne = 149;
constexpr short k_V_Stand_By = 299;
constexpr short k_V_Label_Ligne = 309;
constexpr short k_V_Entete_Sautee = 349;
constexpr short k_V_Largeur = 393;
constexpr short k_V_Textes_Layer = 270;
constexpr short k_V_Poincons_Anciens = 4160;
constexpr short k_V_Poincons_Lus = 4589;
constexpr short k_V_Poincons_Ecrits = 4591;

// Positions the index table notes, by kind.
constexpr short k_Index_Entete = 12;
constexpr short k_Index_Largeur = 13;
constexpr short k_Index_Aire = 14;

constexpr int k_Taille_Entete = 8;
// The least a record takes, so that a count is believed only when that much is left.
constexpr qint64 k_Min_Groupe = 2;
constexpr qint64 k_Min_Ligne = 4;
constexpr qint64 k_Min_Display = 8;
using MarkerRecords::k_Min_Point;

using MarkerRecords::compteEcrit;
using MarkerRecords::lireCourt;

// The layer's polygons with the centres their records gave them.
QVector<std::pair<CDbPolygone*, t_Point2D>> centresLus(CDbGrPolysObject* first)
{
    QVector<std::pair<CDbPolygone*, t_Point2D>> centres;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            centres.append({p, t_Point2D(p->Centre.x, p->Centre.y)});
    return centres;
}

void noterPosition(QDataStream& s, t_Table_Index* index, short kind)
{
    if (index != nullptr && s.device() != nullptr)
        index->index(kind, static_cast<long>(s.device()->pos()));
}

short nbLignes(CDbLineTableObject const* table)
{
    return compteEcrit(table != nullptr ? static_cast<long>(table->Lignes.size()) : 0);
}

// Everything a layer's record can refuse, settled before its first byte.
struct Preparation
{
    short EnPlace = 0;
    short NbHorizontales = 0;
    short NbVerticales = 0;
    short NbDisplays = 0;
    short NbPoincons = 0;
};

Preparation preparer(CDbLayerTissuObject& l, CDbTissusObject* fabric, short k, short version)
{
    Preparation p;
    short err = 0;
    p.EnPlace = Nombre_Pieces_En_Place_Dans_Layer(fabric, k, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot write this tissue layer.");
    p.NbHorizontales = nbLignes(l.Lignes_Horizontales);
    p.NbVerticales = nbLignes(l.Lignes_Verticales);
    p.NbDisplays = compteEcrit(l.Display_Cut_Down != nullptr ? l.Display_Cut_Down->size() : 0);
    if (version > k_V_Poincons_Ecrits) {
        KIV_ASSERT(l.Poincons_Libres != nullptr);
        p.NbPoincons = compteEcrit(l.Poincons_Libres->Get_Nb_Poincons());
    }
    return p;
}

void ecrireLignes(QDataStream& s, CDbLineTableObject const* table, short n, bool verticales, short version)
{
    s << qint16(n);
    if (table == nullptr)
        return;
    for (CDbLineObject const* ligne : table->Lignes) {
        s << static_cast<float>(ligne->Position);
        if (verticales)
            writeString(s, version, ligne->Texte);
        s << qint16(ligne->Label_Couleur);
    }
}

// Lines in position order; a line joins after those of equal position.
CDbLineTableObject* lireLignes(QDataStream& s, short version, bool verticales)
{
    std::unique_ptr<CDbLineTableObject> table(new CDbLineTableObject());
    short const n = lireCourt(s);
    if (n > 0 && !streamCanHold(s, n, k_Min_Ligne))
        Refuser_Lecture();
    for (short i = 0; i < n; ++i) {
        std::unique_ptr<CDbLineObject> ligne(new CDbLineObject());
        ligne->Horizontale = !verticales;
        ligne->Position = Lire_Reel_Fini(s);
        if (verticales && version > k_V_Texte_Ligne) {
            QString const texte = readString(s, version);
            Exiger_Flux(s);
            if (!texte.isEmpty())
                ligne->Set_Texte(texte);
        }
        if (version > k_V_Label_Ligne)
            ligne->Label_Couleur = lireCourt(s);
        // Lines left of the fabric's start were removed lines.
        if (verticales && ligne->Position < -1)
            continue;
        table->Inserer(ligne.release());
    }
    return table.release();
}

} // namespace

void CMarkerDirectWriter::writeTissuLayers(CDbTissusObject* fabric, short fabricNumber, t_Table_Index* index,
                                           CDbLayerTissuObjectsTable* layers, short version)
{
    KIV_ASSERT(fabric != nullptr && layers != nullptr);
    QDataStream& s = Flux;
    for (int position = 0; position < layers->size(); ++position) {
        CDbLayerTissuObject* l = (*layers)[static_cast<short>(position)];
        KIV_ASSERT(l != nullptr);
        short const k = static_cast<short>(position + 1);
        Preparation const p = preparer(*l, fabric, k, version);

        s << qint16(l->Total_Vetements);
        CDbGrPolysObject::writeChain(s, l->Groupes_Places, Drawing, index, fabric, version);
        noterPosition(s, index, k_Index_Entete);
        s << qint16(fabricNumber) << qint16(k) << qint16(l->Nb_Pieces_A_Placer) << qint16(p.EnPlace);
        s << static_cast<float>(l->Longueur_Occupee);
        noterPosition(s, index, k_Index_Largeur);
        s << static_cast<float>(fabric->Get_Largeur_Layer_Tissu(k));
        noterPosition(s, index, k_Index_Aire);
        s << static_cast<float>(l->Aire_Placee) << static_cast<float>(l->Longueur_Stand_By);
        ecrireLignes(s, l->Lignes_Horizontales, p.NbHorizontales, false, version);
        ecrireLignes(s, l->Lignes_Verticales, p.NbVerticales, true, version);
        if (l->Textes != nullptr)
            writeTextesTable(s, l->Textes, version);
        else
            s << qint16(-1);
        s << qint16(p.NbDisplays);
        if (l->Display_Cut_Down != nullptr) {
            for (CDbGrandeurCutDownDisplayObject const& d : *l->Display_Cut_Down)
                d.write(s);
        }
        if (version > k_V_Poincons_Ecrits) {
            s << qint16(p.NbPoincons);
            for (short i = 1; i <= p.NbPoincons; ++i)
                l->Poincons_Libres->Avoir_Poincon(t_1_Based(i)).Get_Point()->write(s, version, true);
        }
    }
}

void CMarkerDirectReader::readLayersForTissu(CDbStyleObjectTable* styles, CDbTissusObject* fabric, short fabricNumber,
                                             CDbLayerTissuObjectsTable* layers)
{
    KIV_ASSERT(fabric != nullptr && layers != nullptr);
    QDataStream& s = Flux;
    short const v = Version;
    int const nbLayers = v > k_V_Tous_Les_Layers ? layers->size() : std::min(1, static_cast<int>(layers->size()));
    MarkerRecords::PoidsPointsPlaces const poids(Points_Places, Points_Places_Max);
    for (int position = 0; position < nbLayers; ++position) {
        CDbLayerTissuObject* l = (*layers)[static_cast<short>(position)];
        KIV_ASSERT(l != nullptr);
        short const k = static_cast<short>(position + 1);
        short err = 0;
        Record_Lu = "fabric layer";

        if (v > k_V_Tous_Les_Layers)
            l->Total_Vetements = lireCourt(s);

        short const nbGroupes = lireCourt(s);
        if (nbGroupes < 0 || !streamCanHold(s, nbGroupes, k_Min_Groupe))
            Refuser_Lecture();
        if (v <= k_V_Tous_Les_Layers) {
            l->Longueur_Occupee = 0;
            l->Aire_Placee = 0;
        }
        CDbGrPolysObject* dernier = nullptr;
        for (short i = 0; i < nbGroupes; ++i) {
            if (Ecoute)
                Ecoute();
            // Linked before it is read: a refused group goes with the layer.
            auto* g = new CDbGrPolysObject();
            if (dernier == nullptr) {
                CDbGrPolysObject::Detruire_Suite_De_GrPolys(&l->Groupes_Places);
                l->Groupes_Places = g;
            } else {
                dernier->Suivant = g;
                g->Precedent = dernier;
            }
            dernier = g;
            Record_Lu = "placed group";
            g->read(s, v, Drawing.get(), fabric, nullptr, k);
        }
        Record_Lu = "fabric layer";

        if (v > k_V_Entete_Sautee) {
            if (s.skipRawData(k_Taille_Entete) != k_Taille_Entete)
                Refuser_Lecture();
        }

        if (v > k_V_Tous_Les_Layers)
            l->Longueur_Occupee = Lire_Reel_Fini(s);
        if (v > k_V_Largeur)
            fabric->Set_Largeur_Layer_Tissu(k, Lire_Reel_Fini(s));
        else
            fabric->Set_Largeur_Layer_Tissu(k, fabric->Code_Largeur);
        if (v > k_V_Tous_Les_Layers) {
            l->Aire_Placee = Lire_Reel_Fini(s);
            // Measuring the rectangles again puts each polygon's centre in the middle
            // of its rectangle, a unit of the last place or so from the centre a rebuilt
            // polygon was moved to. Saved again, that centre would move the piece by as
            // much at the next reading, and outlines that touch would then meet or not
            // by that unit: the polygons keep the centres they were read with.
            QVector<std::pair<CDbPolygone*, t_Point2D>> const centres = centresLus(l->Groupes_Places);
            fabric->Calculer_Aire_Place_Dans_Layer(k);
            for (auto const& [polygon, centre] : centres) {
                polygon->Centre.x = centre.x;
                polygon->Centre.y = centre.y;
            }
            // The length is measured on the groups' rectangles, which the area step has
            // just computed again: a stored rectangle that disagrees with its polygons
            // would otherwise give the layer a wrong length.
            fabric->Recalculer_Longueur_Du_Layer(k, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error:cannot read this tissue layer.");
            if (v > k_V_Stand_By)
                l->Longueur_Stand_By = Lire_Reel_Fini(s);
        }

        CDbLineTableObject* horizontales = lireLignes(s, v, false);
        delete l->Lignes_Horizontales;
        l->Lignes_Horizontales = horizontales;
        CDbLineTableObject* verticales = lireLignes(s, v, true);
        delete l->Lignes_Verticales;
        l->Lignes_Verticales = verticales;

        if (v < k_V_Textes_Layer) {
            fabric->Traiter_Keep_Internal_Modifie_Layer(Drawing.get(), k, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error:cannot read this tissue layer.");
        } else {
            t_Liste_VoidPtr* textes = nullptr;
            readAndCreateTextList(s, v, &textes);
            CDbTextObject::Detruire_Liste_De_Textes(&l->Textes);
            l->Textes = textes;
            Exiger_Flux(s);

            short const nbDisplays = lireCourt(s);
            if (nbDisplays > 0) {
                if (!streamCanHold(s, nbDisplays, k_Min_Display))
                    Refuser_Lecture();
                auto* displays = new CDbDisplayGrandCutDownLayerObjectTable();
                delete l->Display_Cut_Down;
                l->Display_Cut_Down = displays;
                for (short i = 0; i < nbDisplays; ++i) {
                    CDbGrandeurCutDownDisplayObject d;
                    d.read(s);
                    Exiger_Flux(s);
                    displays->append(d);
                }
            }
        }

        // The punches of the file are passed over: the layer keeps the punches it was
        // made with, which is what the cutter has always been sent for a reloaded marker.
        if (v == k_V_Poincons_Anciens || v > k_V_Poincons_Lus) {
            short const nbPoincons = lireCourt(s);
            if (nbPoincons > 0 && !streamCanHold(s, nbPoincons, k_Min_Point))
                Refuser_Lecture();
            if (nbPoincons > 0) {
                // Read into a list of their own, which frees their punch records with them.
                std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> lus(
                    Nouvelle_Liste_De_N_Vecteurs(nbPoincons),
                    [](CDbVecteursObjectTable* liste) { Detruire_Liste_De_Vecteurs(&liste); });
                for (short i = 0; i < nbPoincons; ++i) {
                    (*lus)[i].read(s, v, true);
                    Exiger_Flux(s);
                }
            }
        }

        // Counted once the layer's cut-down pairs are read: a pair's garments count
        // under its combined size, not under its two sizes.
        if (v > k_V_Tous_Les_Layers) {
            Compte_pieces_A_Placer_Dans_Layer(styles, fabric, fabricNumber, k, &err);
            if (err != 0)
                KIV_FAIL("Unexpected error:cannot read this tissue layer.");
        }

        if (v <= k_V_Entete_Sautee) {
            QVector<Rect_Reel> changes;
            Full_Check_Overlap_Entre_Polys_Layer_Si(Drawing.get(), 1, fabric, k, l->Groupes_Places, true, &changes);
        }
    }
}

} // namespace KivSystem
