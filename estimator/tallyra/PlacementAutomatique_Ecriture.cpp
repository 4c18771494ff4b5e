#include "estimator/tallyra/PlacementAutomatique.h"

#include "KivCore/core/SaveFile.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/PolygoneRelu.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/placement/PolysAPlacer.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace n_Placeur {

namespace {

constexpr int kAttenteThreadMs = 100;

} // namespace

t_PlacementAutomatique::~t_PlacementAutomatique()
{
    try {
        stop();
    } catch (...) {
        direDuMarker(QStringLiteral("not saved: %1").arg(KivSystem::caughtExceptionText()));
    }
    try {
        libererNonPlaces();
    } catch (...) {
        direDuMarker(QStringLiteral("not released cleanly: %1").arg(KivSystem::caughtExceptionText()));
    }
}

void t_PlacementAutomatique::stop()
{
    if (!mMoteurConfigure)
        return;
    mMoteurConfigure->stop();
    while (mThread && !mThread->isFinished() && mThread->isRunning())
        mThread->waitForFinished(kAttenteThreadMs);
    convertirPolygonesPlaces();
}

void t_PlacementAutomatique::convertirPolygonesPlaces()
{
    if (ecrireResultat())
        sauvegarder();
}

bool t_PlacementAutomatique::ecrireResultat()
{
    if (mEcritureFaite || !mMoteurConfigure)
        return false;
    // Whatever happens now, this run writes nothing a second time.
    mEcritureFaite = true;
    if (const std::int32_t code = mMoteurConfigure->avoirCodeErreur(); code != 0) {
        // A search that failed placed nothing: the marker stays as it was read.
        direDuMarker(QStringLiteral("not estimated: the nesting engine answered code %1").arg(code));
        return false;
    }
    try {
        mASauvegarder = ecrire();
    } catch (...) {
        direDuMarker(QStringLiteral("not saved: %1").arg(KivSystem::caughtExceptionText()));
        mASauvegarder = false;
    }
    return mASauvegarder;
}

bool t_PlacementAutomatique::sauvegarder()
{
    if (!mASauvegarder || !mDocument)
        return false;
    mASauvegarder = false;
    bool sauve = false;
    QString echec;
    try {
        sauve = mDocument->save(mTache.cheminMarker, 0, &echec);
    } catch (...) {
        echec = KivSystem::caughtExceptionText();
    }
    if (sauve)
        return true;
    // A file that cannot be opened was already reported by the writer's error notice
    // (a box, or without a screen its line): the job's line would say it twice. A user
    // who switched error boxes off gets inline help instead, which a program without a
    // window drops: then the job's line says it.
    if (echec.isEmpty()) {
        if (QSettings().value(QStringLiteral("notice/error/aggressive"), true).toBool())
            return false;
        echec = QStringLiteral("it cannot be opened for writing");
    }
    // Another program saved the marker during the run (the document's save found the
    // file no longer the one it read): the result, computed from the old content, is
    // dropped, and the other program's file stays.
    if (echec == KivSystem::fileChangedReason())
        direDuMarker(QStringLiteral(": the marker changed while the job ran; the result was not saved"));
    else
        direDuMarker(QStringLiteral("not saved, the file was kept as it was: %1").arg(echec));
    return false;
}

bool t_PlacementAutomatique::ecrire()
{
    // Every group placed goes back counted against its piece.
    const KivSystem::CDbIndexPiecesTissu pieceTable(*mTissu);
    std::vector<KivSystem::CDbGrPolysObject*> places;
    for (ParvexEngine::t_PolygonePlace const& place : mMoteurConfigure->avoirPlacement()) {
        KivSystem::CDbGrPolysObject* groupe = groupeDe(place.first);
        if (!groupe)
            throw t_Exception_Oper_Invalide();
        places.push_back(groupe);
        const short section = groupe->getWorkSection();
        if (section == 1) {
            insererGroupeDansTissu(groupe);
        } else if (section == 2) {
            groupe->setWorkSection(1);
            mettreAJourLayerTissu(groupe);
        } else {
            throw t_Exception_Oper_Invalide();
        }
        appliquerTransformationSurPolygoneMarker(place.second, groupe);
    }

    // Stand-by groups the engine did not place go back where they lay.
    const bool espace = espacementPousseUnNiveau(mTissu);
    for (auto const& attente : mCentresAttente) {
        KivSystem::CDbGrPolysObject* groupe = attente.first;
        if (groupe->getWorkSection() != 2)
            continue;
        if (espace) {
            for (KivSystem::CDbPolygone* p = groupe->Premier_Poly; p; p = p->Poly_Suivant)
                p->Eliminer_Dernier_Contour();
        }
        groupe->Translate_GrPolys(mTissu, mLayer, attente.second);
    }

    if (espace) {
        for (KivSystem::CDbGrPolysObject* groupe = mTissu->Premier_GrPolys_Layer(mLayer); groupe;
             groupe = groupe->Suivant) {
            if (groupe->getWorkSection() != 1)
                continue;
            for (KivSystem::CDbPolygone* p = groupe->Premier_Poly; p; p = p->Poly_Suivant) {
                p->Eliminer_Dernier_Contour();
                short erreur = 0;
                const bool charte = mTissu->Poly_De_Piece_CutDown_Charte(p, &erreur);
                if (erreur == 0) {
                    const bool grandeur = mTissu->Poly_De_Grandeur_CutDown(p, &erreur);
                    if (erreur == 0 && p->Poly_Cut_Down && !charte && !grandeur)
                        p->Poly_Cut_Down->Eliminer_Dernier_Contour();
                }
                if (erreur != 0) {
                    direDuMarker(
                        QStringLiteral("not saved: code %1 while its working contours were removed").arg(erreur));
                    return false;
                }
            }
            mTissu->Recalculer_Aire_GrPolys_Place(mLayer, groupe);
        }
    }

    // Each placed piece as the marker's reader will make it from what the save
    // stores: its centre and rectangle are then those a reading gives, so the saved
    // marker read back saves again to the same bytes.
    for (KivSystem::CDbGrPolysObject* groupe : places) {
        bool refait = false;
        for (KivSystem::CDbPolygone* p = groupe->Premier_Poly; p; p = p->Poly_Suivant)
            refait = KivSystem::Refaire_Comme_A_La_Lecture(*p, mDessin, mTissu) || refait;
        if (!refait)
            continue;
        groupe->Calcul_Rect_Englobant_Groupe();
        mTissu->Recalculer_Aire_GrPolys_Place(mLayer, groupe);
    }

    // Both lengths: the stand-by groups the engine did not place still lie there.
    short erreur = 0;
    mDessin->Calcule_Dessine_Longueur_Occupee_Section(1, mTissu, mLayer, &erreur);
    if (erreur != 0) {
        direDuMarker(QStringLiteral("not saved: code %1 while its length was computed").arg(erreur));
        return false;
    }
    mDessin->Full_Check_Overlap_Layer(1, mTissu, mLayer);

    // The table now holds only the polygons that were not placed.
    mTissu->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    mListesAllouees = false;
    if (mTableAPlacer)
        mTableAPlacer->Liberer_Bundles_Polys_Non_Descendus(mTissu, mLayer, &erreur);
    libererNonPlaces();
    if (erreur != 0) {
        direDuMarker(
            QStringLiteral("not saved: code %1 while the bundles of unplaced pieces were released").arg(erreur));
        return false;
    }
    return true;
}

void t_PlacementAutomatique::libererNonPlaces()
{
    // The groups made for waiting polygons own them; the table only lists them.
    for (KivSystem::CDbGrPolysObject* groupe : mGroupesCrees) {
        if (mTableAPlacer) {
            short ignore = 0;
            mTableAPlacer->Retirer_Poly_De_Liste_De_Polys(groupe->Premier_Poly, &ignore);
        }
        delete groupe;
    }
    mGroupesCrees.clear();
    // A run stopped before its write-back, even one whose pre-processing failed
    // before the table was built, still holds the per-size lists.
    if (mListesAllouees && mTissu)
        mTissu->Desallocation_Listes_De_Polys_Pieces_Grandeurs();
    mListesAllouees = false;
    if (mTableAPlacer)
        KivSystem::CDbPolygoneTable::Detruire_Liste_De_Polygones(&mTableAPlacer);
}

void t_PlacementAutomatique::appliquerTransformationSurPolygoneMarker(t_Transformation const& place,
                                                                     KivSystem::CDbGrPolysObject* groupe)
{
    const t_Point2D milieu = centreRectangle(CalculerRectangleEnglobant(groupe));
    groupe->Translate_GrPolys(mTissu, mLayer, t_Point2D(-milieu.x, -milieu.y));
    if (place.first.estSymetriqueX != groupe->Avec_Sym_x())
        groupe->Applique_Sym(mDessin, true, milieu.y);
    if (place.first.estSymetriqueY != groupe->Avec_Sym_y())
        groupe->Applique_Sym(mDessin, false, milieu.x);

    // The geometry turns by the exact angle; the 45-degree code follows the angle
    // rounded to a whole degree, so that 134.99999999999994 counts as 135.
    const double degres = place.first.avoirRotation() * 180.0 / M_PI;
    double angle = std::fmod(degres - double(groupe->Premier_Poly->Nb_Rotations_45) * 45.0, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    groupe->Applique_Rotation_Fine(t_Point2D(0.0, 0.0), angle);
    const long arrondi = std::lround(angle) % 360;
    groupe->Set_Parametres_Rotation(short(arrondi), 0.0);

    const t_Point translation = place.second.avoirTranslation();
    groupe->Translate_GrPolys(mTissu, mLayer, t_Point2D(translation.x, translation.y));

    const std::int32_t pli = place.first.modeBord;
    if (pli == 1)
        return;
    KivSystem::CDbPolygone* premier = groupe->Premier_Poly;
    if (espacementPousseUnNiveau(mTissu)) {
        premier->Eliminer_Dernier_Contour();
        premier->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    }
    short erreur = 0;
    // Code 2 folds on the far edge (y = layer width), code 3 on the near one.
    KivSystem::DbGroupeUtility::Plier_poly(mDessin, mTissu, mLayer, groupe, premier, pli == 2, &erreur);
    groupe->Calcul_Rect_Englobant_Groupe();
    verifier(erreur);
    ajouterSpacingAGroupe(groupe);
}

void t_PlacementAutomatique::insererGroupeDansTissu(KivSystem::CDbGrPolysObject* groupe)
{
    if (!groupe->Premier_Poly || groupe->A_Plus_D_Un_Polygone())
        throw t_Exception_Oper_Invalide();
    KivSystem::CDbPolygone* polygone = groupe->Premier_Poly;
    short erreur = 0;
    KivSystem::CDbPieceObject* piece = mTissu->Trouve_Piece_Selon_Index(polygone->Index_Piece, &erreur);
    verifier(erreur);
    if (!piece)
        throw t_Exception_Oper_Invalide();
    KivSystem::NewAutoPlacement::Ajuste_Compteur_Qte_Dans_La_Table_Data(polygone, piece, mLayer, -1, false);
    mDessin->Modifier_Poly_Dans_La_Table_Affichage(mLayer, polygone, mTissu, &erreur);
    verifier(erreur);
    mTissu->Retirer_Poly_De_Liste_De_Polys_Piece_Grandeur(polygone, &erreur);
    verifier(erreur);

    const double droite = groupe->Get_Rect_Englobant_Selon_Blocking().Droite;
    mTissu->Set_Longueur_Occupee_Layer(mLayer, std::max(mTissu->Get_Longueur_Occupee_Layer(mLayer), droite));
    KivSystem::DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(mTissu, mLayer, groupe, &erreur);
    verifier(erreur);
    // The layer owns the group now: it leaves the table and the bridge's groups.
    mGroupesCrees.erase(std::remove(mGroupesCrees.begin(), mGroupesCrees.end(), groupe), mGroupesCrees.end());
    if (mTableAPlacer) {
        short ignore = 0;
        mTableAPlacer->Retirer_Poly_De_Liste_De_Polys(polygone, &ignore);
    }

    short relation = 0;
    short bloc = 0;
    piece->Get_Index_Block_Et_Relation_Piece(&erreur, &relation, &bloc);
    verifier(erreur);
    if ((relation == 1 || relation == 3) && bloc > 0)
        groupe->Set_Index_Et_Relation_Type_Blocking(relation, 3, bloc);
    mTissu->Recalculer_Aire_GrPolys_Place(mLayer, groupe);
}

void t_PlacementAutomatique::mettreAJourLayerTissu(KivSystem::CDbGrPolysObject* groupe)
{
    const double droite = groupe->Get_Rect_Englobant_Selon_Blocking().Droite;
    mTissu->Set_Longueur_Occupee_Layer(mLayer, std::max(mTissu->Get_Longueur_Occupee_Layer(mLayer), droite));
    mTissu->Layers->at(mLayer - 1)->Aire_Placee += groupe->Aire;
}

} // namespace n_Placeur
