#include "estimator/tallyra/PlacementAutomatique.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/Numeric.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Pliage.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/IndexPiecesTissu.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/placement/PolysAPlacer.h"
#include "Laybook/placement/StCollapse.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/tallyra/MarkerThread.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include <algorithm>
#include <cmath>

namespace n_Placeur {

namespace {

constexpr double kToleranceColineaire = 0.00001;
constexpr double kLongueurNulle = 0.00006;
constexpr double kLargeurMinimale = 0.00001;
// A marker that is not mono-layer.
constexpr short kErreurPasMonoLayer = 3054;
// A style without a breakdown for the current fabric.
constexpr short kErreurSansBreakdown = 3047;

} // namespace

bool colineaire(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c)
{
    return std::fabs((a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x)) < kToleranceColineaire;
}

bool espacementPousseUnNiveau(KivSystem::CDbTissusObject* tissu)
{
    return tissu
        && !(Egal_Zero(0.5 * tissu->Get_Gap_En_X_Dans_Tissu(), kLongueurNulle)
             && Egal_Zero(0.5 * tissu->Get_Gap_En_Y_Dans_Tissu(), kLongueurNulle));
}

// --- pre-processing

void Evaluer_Le_Profil_Des_Pieces(KivSystem::CDbMarkerDrawing* dessin, KivSystem::CDbTissusObject* tissu, short,
                                  short* erreur, std::function<void()> const& parPiece)
{
    *erreur = 0;
    KivSystem::CDbMarkPointObject point = KivSystem::CDbMarkerShareGlobales::instance()->getOriginePoint();
    const short nombre = tissu->Compte_Nb_De_Pieces_Du_Tissus();
    KivSystem::CDbPieceObject* piece = tissu->Premiere_Piece;
    const short tissuCourant = short(dessin->Tissus.indexOf(dessin->Avoir_Tissu_Courant()) + 1);
    for (short n = 0; n < nombre && piece; ++n, piece = piece->Get_Piece_Suivante()) {
        if (parPiece)
            parPiece();
        short code = 0;
        KivSystem::CDbLayerGrandeursObjectTable* grandeurs =
            dessin->Trouver_Liste_Grandeurs_Layer(short(piece->Get_No_Style_Piece() - 1), tissuCourant, &code);
        if (code != 0 || !grandeurs) {
            *erreur = kErreurSansBreakdown;
            return;
        }
        // The largest size that is not cut down.
        short indice = 0;
        for (short i = grandeurs->Get_Nb_Grandeurs_Style(); i >= 1; --i) {
            if (i <= piece->Get_Nombre_De_Grandeurs_Piece() && !piece->Get_Piece_Grandeur(i)->Est_Une_Grandeur_CD()) {
                indice = i;
                break;
            }
        }
        if (indice == 0)
            continue;
        KivSystem::CDbPieceGrandeurObject* grandeur = piece->Get_Piece_Grandeur(indice);
        KivSystem::CDbVecteursObjectTable* contour = nullptr;
        bool calcule = false;
        dessin->Get_Liste_Contour_Piece_Grandeur(piece, indice, erreur, &contour, &calcule);
        if (*erreur != 0)
            return;
        if (!contour)
            continue;
        Rect_Reel aires;
        Rect_Reel creux;
        contour->Extraire_Aires_Recuperables_Du_Profil_Contour(grandeur->Rect_Englobant, true, true, true, true,
                                                               &aires, &creux);
        piece->Set_Aire_Recuperable_Profile(aires);
        piece->Set_DIstance_Max_Creux(creux);
        const t_Point2D milieu = centreRectangle(grandeur->Rect_Englobant);
        point.x = milieu.x;
        point.y = milieu.y;
        const double seuil = 0.001 * grandeur->Aire;
        piece->Set_Est_Symetrique_X(std::fabs(aires.Haut - aires.Bas) <= seuil
                                    && contour->Est_Symetrique_liste_vect(point, false));
        piece->Set_Est_Symetrique_Y(std::fabs(aires.Droite - aires.Gauche) <= seuil
                                    && contour->Est_Symetrique_liste_vect(point, true));
        if (calcule)
            KivSystem::Detruire_Liste_De_Vecteurs(&contour);
    }
}

void Faire_Pretraitement_Avant_Placement(KivSystem::CDbMarkerDrawing* dessin, KivSystem::CDbTissusObject* tissu,
                                         short layer, bool rotation, bool symetrieX, bool symetrieY,
                                         short degreRotation, short typePlacement, short* erreur,
                                         KivSystem::CDbPolygoneTable** table, std::function<void()> const& parPiece)
{
    *erreur = 0;
    tissu->Allocation_Listes_De_Polys_Pieces_Grandeurs();
    Evaluer_Le_Profil_Des_Pieces(dessin, tissu, layer, erreur, parPiece);
    if (*erreur != 0)
        return;
    KivSystem::SemiAutomatic::Construire_Liste_De_Polys_A_Placer(dessin, 1, tissu, layer, 0.0, 0.0, erreur, table,
                                                                 parPiece);
    if (*erreur != 0)
        return;
    // The classing and the permissions read a few fields of each piece of the chain,
    // some 30,000 at most: no stop waits on them longer than on one polygon built.
    if (parPiece)
        parPiece();
    short bandes = 0;
    short trous = 0;
    if (typePlacement == 1 || typePlacement == 2)
        dessin->Filtre_Classifier_Pieces(&bandes, &trous);
    else
        bandes = tissu->Compte_Nb_De_Pieces_Du_Tissus();
    tissu->Info_Piece_Auto(rotation, symetrieX, symetrieY, degreRotation);
    KivSystem::CDbMarkerShareGlobales* reglages = KivSystem::CDbMarkerShareGlobales::instance();
    reglages->setFiltrePiecesStripsGardee(bandes);
    reglages->setEspaceNoOverlap(0.0);
    reglages->setStepDigitalCourbe(0.0);
    reglages->setFiltrePiecesStrips(bandes);
    reglages->setFiltrePiecesTrous(trous);
}

// --- construction

QString t_PlacementAutomatique::tacheCitee() const
{
    return KivSystem::cite(mMoteur ? mMoteur->avoirCheminTache() : QString());
}

void t_PlacementAutomatique::direDuMarker(QString const& dit) const
{
    KivSystem::DefaultLogger(2) << "Job" << tacheCitee() << ": marker" << KivSystem::cite(mTache.cheminMarker) << dit;
}

bool t_PlacementAutomatique::arret(QString const& raison)
{
    if (mTache.cheminMarker.isEmpty())
        KivSystem::DefaultLogger(2) << "Job" << tacheCitee() << ": not estimated:" << raison;
    else
        direDuMarker(QStringLiteral("not estimated: %1").arg(raison));
    return false;
}

void t_PlacementAutomatique::abandonnerEntree()
{
    mMoteurConfigure = nullptr;
    mThread.reset();
}

void t_PlacementAutomatique::ecouterArret()
{
    if (mMoteur && mMoteur->arretEntendu())
        throw t_Interruption();
}

bool t_PlacementAutomatique::chargerMarker()
{
    if (!mTacheLue || mDocument)
        return false;
    try {
        return chargerDocument();
    } catch (t_Interruption const&) {
        mDocument.reset();
        return arret(QStringLiteral("it was stopped before its search began"));
    } catch (...) {
        return arret(KivSystem::caughtExceptionText());
    }
}

bool t_PlacementAutomatique::chargerDocument()
{
    const QString chemin = mTache.cheminMarker;
    if (chemin.isEmpty())
        return arret(QStringLiteral("it names no marker (Export/filePath)"));
    const QString pasFichier = raisonPasFichierRegulier(chemin);
    if (!pasFichier.isEmpty())
        return arret(pasFichier);
    QString refus;
    mDocument = KivSystem::Document::load(chemin, QStringLiteral(""), &refus, [this]() { ecouterArret(); });
    // The load says no more than that it failed: a stop it heard ends the job as such.
    if (!mDocument)
        ecouterArret();
    // A job gives no password, so a marker that asks for one is never opened.
    if (!mDocument
        && refus == QLatin1String(KivSystem::Detail::describeFailure(KivSystem::Detail::UnwrapFailure::WrongPassword)))
        return arret(QStringLiteral("it is protected by a password, which a job cannot give"));
    if (!mDocument)
        return arret(refus.isEmpty() ? QStringLiteral("it could not be read")
                                     : QStringLiteral("it could not be read: %1").arg(refus));
    mDessin = mDocument->drawing().get();
    mTissu = mDessin ? mDessin->Avoir_Tissu_Courant() : nullptr;
    if (!mTissu)
        return arret(QStringLiteral("it has no fabric"));

    short erreur = 0;
    short layer = 0;
    if (!mDessin->Document_Est_En_Mode_Mono_Layer(&erreur, &layer) || layer < 1 || erreur != 0)
        return arret(QStringLiteral("code %1: it has more than one layer").arg(kErreurPasMonoLayer));
    mLayer = layer;
    return true;
}

bool t_PlacementAutomatique::construireEntree()
{
    if (!mTissu || mLayer < 1 || mMoteurConfigure || mListesAllouees || mTableAPlacer)
        return false;
    try {
        // Every polygon given to the engine is described after its piece.
        const KivSystem::CDbIndexPiecesTissu pieceTable(*mTissu);
        if (!preparerEntree())
            return false;
        configurerMoteur();
        return true;
    } catch (t_Interruption const&) {
        abandonnerEntree();
        return arret(QStringLiteral("it was stopped before its search began"));
    } catch (...) {
        // Nothing was started: the run ends without writing anything.
        abandonnerEntree();
        return arret(KivSystem::caughtExceptionText());
    }
}

bool t_PlacementAutomatique::preparerEntree()
{
    short erreur = 0;
    const short degre = mTache.rotationDegre == 45 ? short(90) : mTache.rotationDegre;
    mListesAllouees = true;
    Faire_Pretraitement_Avant_Placement(mDessin, mTissu, mLayer, mTache.rotationOn, mTache.symetrieX,
                                        mTache.symetrieY, degre, short(mTache.placementType), &erreur,
                                        &mTableAPlacer, [this]() { ecouterArret(); });
    if (erreur != 0)
        return arret(QStringLiteral("code %1 while its pieces were prepared").arg(erreur));

    if (!(mTissu->Get_Largeur_Layer_Tissu(mLayer) > kLargeurMinimale))
        return arret(QStringLiteral("its layer has no width"));
    if (mTache.placementType == 1 && !(mTache.timeLimit > kLargeurMinimale))
        return arret(QStringLiteral("the timed search has no time limit"));

    mPolygonesFixes = ajouterGroupesPlaces();
    if (mTache.piecesDeLaCharte)
        ajouterPolygonesAPlacer(mTableAPlacer);
    if (mTache.piecesEnStandBy)
        ajouterGroupesSurfaceAttente();
    if (!mTache.piecesDeLaCharte && !mTache.piecesEnStandBy && mPolygonesFixes.empty())
        return arret(QStringLiteral("nothing to place and nothing placed"));
    // Its result could not be saved: refused before a search that would be lost.
    int sections = 0;
    const double portee = avoirPortee(&sections);
    if (!(portee <= k_Coordonnee_Max))
        return arret(QStringLiteral("its pieces, in %1 sections an interlock of %2 cm apart, could reach %3 cm, "
                                    "beyond the %4 cm a marker can hold")
                         .arg(sections)
                         .arg(KivSystem::numberInFull(mTache.interlock), KivSystem::numberInFull(portee),
                              KivSystem::numberInFull(k_Coordonnee_Max)));
    return true;
}

double t_PlacementAutomatique::avoirPortee(int* sections)
{
    // Each section starts where the one before it ended, an interlock further on (a
    // backward interlock brings nothing nearer than the start), and lays its groups
    // no farther than end to end, each at its longest however it turns: its
    // rectangle's diagonal. The gap point moves each section's start once more.
    double portee = 0.0;
    for (t_PolygonePlacement const* fixe : mPolygonesFixes)
        portee = std::max(portee, fixe->avoirRectangleEnglobant().avoirDroite());
    const double ecart = std::fabs(avoirPointEcart().x);
    *sections = 0;
    for (ParvexEngine::t_Groupe const& section : mGroupesAPlacer) {
        if (section.empty())
            continue;
        if (++*sections > 1)
            portee += std::max(mTache.interlock, 0.0);
        portee += ecart;
        for (t_Candidats const& groupe : section) {
            double plusLong = 0.0;
            for (t_Candidat const& candidat : groupe) {
                t_Rectangle const& r = candidat.first->avoirRectangleEnglobant();
                plusLong = std::max(plusLong, std::hypot(r.avoirLargeur(), r.avoirHauteur()));
            }
            portee += plusLong;
        }
    }
    return portee;
}

t_PolygonePlacement* t_PlacementAutomatique::enregistrer(std::unique_ptr<t_PolygonePlacement> polygone,
                                                       KivSystem::CDbGrPolysObject* groupe)
{
    t_PolygonePlacement* brut = polygone.get();
    mPolygones.emplace_back(std::move(polygone), groupe);
    mGroupeParPolygone[brut] = groupe;
    return brut;
}

KivSystem::CDbGrPolysObject* t_PlacementAutomatique::groupeDe(t_PolygonePlacement const* polygone) const
{
    const auto trouve = mGroupeParPolygone.find(polygone);
    return trouve == mGroupeParPolygone.end() ? nullptr : trouve->second;
}

std::vector<t_PolygonePlacement*> t_PlacementAutomatique::ajouterGroupesPlaces()
{
    std::vector<t_PolygonePlacement*> fixes;
    for (KivSystem::CDbGrPolysObject* groupe = mTissu->Premier_GrPolys_Layer(mLayer); groupe;
         groupe = groupe->Suivant) {
        if (groupe->getWorkSection() != 1)
            continue;
        ecouterArret();
        ajouterSpacingAGroupe(groupe);
        fixes.push_back(ajouterGroupeFixe(groupe));
    }
    return fixes;
}

t_PolygonePlacement* t_PlacementAutomatique::ajouterGroupeFixe(KivSystem::CDbGrPolysObject* groupe)
{
    auto composite = std::make_unique<t_PolygoneCompositePlacement>();
    if (groupe->Contours_Fusion) {
        // Blocking and fusion contours get no spacing level: their area is that of
        // their own top level.
        const bool double_ = groupe->Poly_Est_Dedouble();
        for (KivSystem::CDbContourObject* contour = groupe->Contours_Fusion; contour;
             contour = contour->Contour_Suivant) {
            try {
                composite->ajouterPolygone(CreerPolygoneSelonContour(double_, false, contour));
            } catch (t_ContourRefuse const& refus) {
                throw t_ContourRefuse(QStringLiteral("the joined outline of the group of %1 cannot be nested: %2")
                                          .arg(nommerPiece(groupe->Premier_Poly), refus.raison()));
            }
        }
    } else {
        for (KivSystem::CDbPolygone* polygone = groupe->Premier_Poly; polygone; polygone = polygone->Poly_Suivant)
            composite->ajouterPolygone(creerPolygoneSelonPolygoneMarker(polygone));
    }
    return enregistrer(std::move(composite), groupe);
}

namespace {

// How far inside the outline read the outline the engine nests may lie. Two pieces
// nested side by side lie each at most this far inside their nested outlines, and the
// engine lets outlines overlap by its own 1e-5: together they stay within the measure
// of touching, with room for the rounding of the angle the result is saved with.
constexpr double kEcartCorde = kDistanceContact / 4.0;
// Where moving a corner to the meeting of its two moved edges would take it farther
// than this many times their larger move (edges nearly in line, or a sharp corner),
// each edge keeps its own end and a short edge joins them.
constexpr double kPorteeCoin = 4.0;

// The kept corners of a ring, each kept edge moved out past the points dropped along
// it that lie farther outside its chord than kEcartCorde (sens: +1 when the ring runs
// counter-clockwise). Only an edge that moves changes its corners.
std::vector<t_Point> cordesDehors(std::vector<t_Point2D> const& anneau, std::vector<bool> const& garde, double sens)
{
    std::vector<std::size_t> coins;
    for (std::size_t i = 0; i < anneau.size(); ++i)
        if (garde[i])
            coins.push_back(i);
    const std::size_t n = coins.size();
    // Per kept edge from corner k to corner k + 1: its outward unit normal and how far
    // out it moves.
    std::vector<double> nx(n), ny(n), ecart(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        t_Point2D const& a = anneau[coins[k]];
        t_Point2D const& b = anneau[coins[(k + 1) % n]];
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        if (l == 0.0) {
            nx[k] = ny[k] = 0.0;
            continue;
        }
        // Outward: to the right of a counter-clockwise ring.
        nx[k] = sens * (b.y - a.y) / l;
        ny[k] = sens * (a.x - b.x) / l;
        double plusLoin = 0.0;
        for (std::size_t i = (coins[k] + 1) % anneau.size(); i != coins[(k + 1) % n]; i = (i + 1) % anneau.size())
            plusLoin = std::max(plusLoin, (anneau[i].x - a.x) * nx[k] + (anneau[i].y - a.y) * ny[k]);
        if (plusLoin > kEcartCorde)
            ecart[k] = plusLoin;
    }
    std::vector<t_Point> points;
    points.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t avant = (k + n - 1) % n;
        t_Point2D const& v = anneau[coins[k]];
        const double eAvant = ecart[avant];
        const double eApres = ecart[k];
        if (eAvant == 0.0 && eApres == 0.0) {
            points.emplace_back(v.x, v.y, 0.0);
            continue;
        }
        // The meeting of the two moved edges' lines: v + u with u . n = e for both.
        const double det = nx[avant] * ny[k] - ny[avant] * nx[k];
        const double plusGrand = std::max(eAvant, eApres);
        if (det != 0.0) {
            const double ux = (eAvant * ny[k] - eApres * ny[avant]) / det;
            const double uy = (nx[avant] * eApres - nx[k] * eAvant) / det;
            if (std::hypot(ux, uy) <= kPorteeCoin * plusGrand) {
                points.emplace_back(v.x + ux, v.y + uy, 0.0);
                continue;
            }
        }
        points.emplace_back(v.x + eAvant * nx[avant], v.y + eAvant * ny[avant], 0.0);
        points.emplace_back(v.x + eApres * nx[k], v.y + eApres * ny[k], 0.0);
    }
    return points;
}

} // namespace

t_PolygonePlacement* t_PlacementAutomatique::CreerPolygoneSelonContour(bool double_, bool espace,
                                                                     KivSystem::CDbContourObject* contour)
{
    if (!contour)
        throw t_Exception_Oper_Invalide();
    KivSystem::CDbVecteursObjectTable const* liste = contour->Get_Liste_Dernier_Contour();
    if (!liste)
        throw t_ContourRefuse(QStringLiteral("it has no outline"));
    const short n = liste->Get_Nb_Points();
    std::vector<t_Point> points;
    if (n >= 2) {
        // The last point closes the outline and repeats the first: points 0 to n - 2
        // make the ring, and point i + 1 follows point i.
        const short anneau = short(n - 1);
        auto const point = [liste](short i) -> t_Point2D const& { return (*liste)[i]; };
        // A point goes while it lies on the line from the last point kept to the one
        // after it. Judged against its neighbour before, which may itself have gone,
        // every point of a densely digitised curve lies on the line of its two
        // neighbours and the whole curve would go; judged against the last point kept,
        // a run of points goes only as far as it stays on one line, so the outline
        // left follows the one read. The walk starts at a corner (off the line of its
        // two neighbours), which stays: at the first one, or at point 0 when every
        // point lies on the line of its neighbours. On a dense curve the chords grow
        // long and pass inside it (up to 0.008 mm at 20,000 points round 10 cm), and
        // pieces nested against them would overlap: each chord is then moved out past
        // the points it left (cordesDehors).
        short debut = 0;
        for (short i = 0; i < anneau; ++i) {
            if (!colineaire(point(i == 0 ? short(anneau - 1) : short(i - 1)), point(i), point(short(i + 1)))) {
                debut = i;
                break;
            }
        }
        std::vector<bool> garde(std::size_t(anneau), false);
        garde[std::size_t(debut)] = true;
        short dernierGarde = debut;
        for (short pas = 1; pas < anneau; ++pas) {
            const short i = short((debut + pas) % anneau);
            if (!colineaire(point(dernierGarde), point(i), point(short(i + 1)))) {
                garde[std::size_t(i)] = true;
                dernierGarde = i;
            }
        }
        std::vector<t_Point2D> anneauLu;
        anneauLu.reserve(std::size_t(anneau));
        double aire = 0.0;
        for (short i = 0; i < anneau; ++i) {
            anneauLu.push_back(point(i));
            aire += point(i).x * point(short(i + 1)).y - point(short(i + 1)).x * point(i).y;
        }
        if (std::count(garde.begin(), garde.end(), true) >= 3)
            points = cordesDehors(anneauLu, garde, aire >= 0.0 ? 1.0 : -1.0);
        else
            for (short i = 0; i < anneau; ++i)
                if (garde[std::size_t(i)])
                    points.emplace_back(point(i).x, point(i).y, 0.0);
    }
    if (points.size() < 3) {
        const int lus = std::max(0, n - 1);
        throw t_ContourRefuse(QStringLiteral("its outline of %1 %2 has fewer than three corners")
                                  .arg(lus)
                                  .arg(lus == 1 ? QStringLiteral("point") : QStringLiteral("points")));
    }
    auto polygone = std::make_unique<t_PolygonePlacement>(points);

    // The area is the piece's own: below the spacing level when there is one.
    KivSystem::CDbVecteursObjectTable const* mesuree = liste;
    if (espace && contour->Index_Transfo >= 1 && contour->Liste_Vect_Contour[contour->Index_Transfo - 1])
        mesuree = contour->Liste_Vect_Contour[contour->Index_Transfo - 1];
    const double aire = std::fabs(mesuree->Aire());
    polygone->fixerAire(double_ ? 2.0 * aire : aire);
    return polygone.release();
}

t_PolygonePlacement* t_PlacementAutomatique::creerPolygoneSelonPolygoneMarker(KivSystem::CDbPolygone* polygone)
{
    const bool double_ = mTissu->Mode_Pli != 0 && (polygone->Paire || polygone->Poly_Cut_Down != nullptr);
    std::unique_ptr<t_PolygonePlacement> resultat;
    try {
        resultat.reset(CreerPolygoneSelonContour(double_, espacementPousseUnNiveau(mTissu), polygone));
    } catch (t_ContourRefuse const& refus) {
        throw t_ContourRefuse(QStringLiteral("%1 cannot be nested: %2").arg(nommerPiece(polygone), refus.raison()));
    }

    short erreur = 0;
    KivSystem::CDbPieceObject* piece = mTissu->Trouve_Piece_Selon_Index(polygone->Index_Piece, &erreur);
    if (erreur != 0 || !piece)
        throw t_Exception_Oper_Invalide();
    int cote = 0;
    if (piece->Get_Qte_Piece_Grandeur_Layer(polygone->Index_Grandeur, true, mLayer) != 0
        && piece->Get_Qte_Piece_Grandeur_Layer(polygone->Index_Grandeur, false, mLayer) != 0)
        cote = polygone->Cote ? 1 : -1;
    t_PieceInfo info;
    info.numeroPiece = polygone->Index_Piece;
    info.numeroTaille = polygone->No_Grandeur;
    info.signeCote = std::int16_t(cote);
    resultat->fixerPieceInfo(info);
    return resultat.release();
}

QString t_PlacementAutomatique::nommerPiece(KivSystem::CDbPolygone const* polygone) const
{
    if (!polygone)
        return QStringLiteral("no piece");
    QString nom = QStringLiteral("piece %1").arg(polygone->Index_Piece);
    short erreur = 0;
    KivSystem::CDbPieceObject* piece
        = mTissu ? mTissu->Trouve_Piece_Selon_Index(polygone->Index_Piece, &erreur) : nullptr;
    const QString appellation
        = erreur == 0 && piece ? piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom) : QString();
    if (!appellation.isEmpty())
        nom += QStringLiteral(" '%1'").arg(KivSystem::cite(appellation));
    return nom + QStringLiteral(" of size %1").arg(polygone->No_Grandeur);
}

void t_PlacementAutomatique::ajouterGroupe(KivSystem::CDbGrPolysObject* groupe)
{
    const t_EtatEtContraintes etat(AvoirEtatDePlacement(groupe), getContrainteDePlacement(groupe));
    const t_Point2D milieu = centreRectangle(CalculerRectangleEnglobant(groupe));
    if (groupe->getWorkSection() == 2)
        mCentresAttente.emplace_back(groupe, milieu);
    groupe->Translate_GrPolys(mTissu, mLayer, t_Point2D(-milieu.x, -milieu.y));

    t_Candidats candidats;
    candidats.emplace_back(ajouterGroupeFixe(groupe), etat);
    if (mTissu->Mode_Pli != 0 && estGroupePliable(groupe)) {
        // Mode 2 folds along the far edge (y = layer width), mode 1 along the near
        // one, mode 3 along both.
        if (mTissu->Mode_Pli == 2 || mTissu->Mode_Pli == 3)
            candidats.push_back(creerGroupePlie(etat, false, groupe));
        if (mTissu->Mode_Pli == 1 || mTissu->Mode_Pli == 3)
            candidats.push_back(creerGroupePlie(etat, true, groupe));
    }
    const std::size_t section = std::size_t(getSection(groupe->Premier_Poly));
    mGroupesAPlacer.at(section < mGroupesAPlacer.size() ? section : 0).push_back(std::move(candidats));
}

t_PlacementAutomatique::t_Candidat t_PlacementAutomatique::creerGroupePlie(t_EtatEtContraintes const& etat,
                                                                        bool gauche,
                                                                        KivSystem::CDbGrPolysObject* groupe)
{
    std::unique_ptr<KivSystem::CDbGrPolysObject> copie(
        static_cast<KivSystem::CDbGrPolysObject*>(groupe->clone(true)));
    short erreur = 0;
    KivSystem::DbGroupeUtility::Plier_poly(mDessin, mTissu, mLayer, copie.get(), copie->Premier_Poly, !gauche,
                                           &erreur);
    verifier(erreur);
    t_EtatEtContraintes plie = etat;
    plie.first.modeBord = gauche ? 3 : 2;
    auto composite = std::make_unique<t_PolygoneCompositePlacement>();
    composite->ajouterPolygone(creerPolygoneSelonPolygoneMarker(copie->Premier_Poly));
    return t_Candidat(enregistrer(std::move(composite), groupe), plie);
}

void t_PlacementAutomatique::ajouterPolygonesAPlacer(KivSystem::CDbPolygoneTable* table)
{
    if (!table)
        return;
    for (KivSystem::CDbPolygone* polygone : *table) {
        ecouterArret();
        KivSystem::CDbGrPolysObject* groupe = creerGroupe(polygone);
        groupe->setWorkSection(1);
        ajouterGroupe(groupe);
    }
}

KivSystem::CDbGrPolysObject* t_PlacementAutomatique::creerGroupe(KivSystem::CDbPolygone* polygone)
{
    auto groupe = std::make_unique<KivSystem::CDbGrPolysObject>();
    short erreur = 0;
    groupe->Inserer_Polygone_Dans_Groupe(polygone, &erreur);
    verifier(erreur);
    // The second rectangle too: a translation makes it the group's rectangle, and the
    // match points are measured from the centre of what the centring leaves there.
    groupe->Rect_Englobant = polygone->Get_Rectangle_Englobant();
    groupe->Rect_Polys = groupe->Rect_Englobant;
    mGroupesCrees.push_back(groupe.get());
    return groupe.release();
}

void t_PlacementAutomatique::ajouterGroupesSurfaceAttente()
{
    for (KivSystem::CDbGrPolysObject* groupe = mTissu->Premier_GrPolys_Layer(mLayer); groupe;
         groupe = groupe->Suivant) {
        if (groupe->getWorkSection() != 2)
            continue;
        ecouterArret();
        ajouterSpacingAGroupe(groupe);
        ajouterGroupe(groupe);
        groupe->Set_Selection(true);
    }
}

void t_PlacementAutomatique::ajouterSpacingAGroupe(KivSystem::CDbGrPolysObject* groupe)
{
    if (!espacementPousseUnNiveau(mTissu))
        return;
    const double ecartX = mTissu->Get_Gap_En_X_Dans_Tissu();
    const double ecartY = mTissu->Get_Gap_En_Y_Dans_Tissu();
    for (KivSystem::CDbPolygone* polygone = groupe->Premier_Poly; polygone; polygone = polygone->Poly_Suivant) {
        short erreur = 0;
        KivSystem::DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(polygone, ecartX, ecartY, &erreur);
        verifier(erreur);
        const bool charte = mTissu->Poly_De_Piece_CutDown_Charte(polygone, &erreur);
        verifier(erreur);
        const bool grandeur = mTissu->Poly_De_Grandeur_CutDown(polygone, &erreur);
        verifier(erreur);
        if (polygone->Poly_Cut_Down && !charte && !grandeur) {
            KivSystem::DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(polygone->Poly_Cut_Down, ecartX, ecartY,
                                                                           &erreur);
            verifier(erreur);
        }
    }
}

t_EtatDePlacement t_PlacementAutomatique::AvoirEtatDePlacement(KivSystem::CDbGrPolysObject const* groupe)
{
    t_EtatDePlacement etat;
    etat.estSymetriqueX = groupe->Avec_Sym_x();
    etat.estSymetriqueY = groupe->Avec_Sym_y();
    etat.angle = double(groupe->Premier_Poly->Nb_Rotations_45) * 45.0 * M_PI / 180.0;
    etat.modeBord = 1;
    if (groupe->Poly_Est_Sur_Un_Pli())
        etat.modeBord = groupe->Poly_Est_A_Droite() ? 2 : 3;
    return etat;
}

t_ContraintesDePlacement t_PlacementAutomatique::getContrainteDePlacement(KivSystem::CDbGrPolysObject* groupe)
{
    t_ContraintesDePlacement contraintes;
    contraintes.pasRotation = 45.0f;
    contraintes.symetrieXPermise = true;
    contraintes.symetrieYPermise = true;
    for (KivSystem::CDbPolygone* polygone = groupe->Premier_Poly; polygone; polygone = polygone->Poly_Suivant) {
        short erreur = 0;
        KivSystem::CDbPieceObject* piece = mTissu->Trouve_Piece_Selon_Index(polygone->Index_Piece, &erreur);
        if (erreur != 0 || !piece)
            throw t_Exception_Oper_Invalide();
        t_ContraintesDePlacement deLaPiece;
        deLaPiece.pasRotation = float(piece->Valeur_Rotation_Permise(mTissu));
        deLaPiece.symetrieXPermise = piece->Symetrie_X_Permise(mTissu);
        deLaPiece.symetrieYPermise = piece->Symetrie_Y_Permise(mTissu);
        contraintes = t_ContraintesDePlacement::Cumuler(contraintes, deLaPiece);
    }
    return contraintes;
}

bool t_PlacementAutomatique::estGroupePliable(KivSystem::CDbGrPolysObject* groupe)
{
    if (mTissu->Mode_Pli == 0 || groupe->A_Plus_D_Un_Polygone() || groupe->Poly_Est_Dedouble())
        return false;
    if (mTissu->Second_Flag_Pli)
        return true;
    if (!groupe->Premier_Poly->Poly_Cut_Down)
        return estGroupeSymmetrique(groupe, false);
    return false;
}

bool t_PlacementAutomatique::estGroupeSymmetrique(KivSystem::CDbGrPolysObject* groupe, bool axe)
{
    KivSystem::CDbVecteursObjectTable* liste =
        groupe->Contours_Fusion ? groupe->Get_Dernier_Contour_Blocking_Fusion() : groupe->Get_Dernier_Contour_Poly();
    if (!liste)
        return false;
    KivSystem::CDbMarkPointObject point = KivSystem::CDbMarkerShareGlobales::instance()->getOriginePoint();
    // The rectangle of its contours as they lie now: the group may have moved.
    const t_Point2D milieu = centreRectangle(CalculerRectangleEnglobant(groupe));
    point.x = milieu.x;
    point.y = milieu.y;
    return liste->Est_Symetrique_liste_vect(point, axe);
}

Rect_Reel t_PlacementAutomatique::CalculerRectangleEnglobant(KivSystem::CDbGrPolysObject* groupe)
{
    Rect_Reel rectangle;
    for (KivSystem::CDbContourObject* contour = groupe->Contours_Fusion; contour; contour = contour->Contour_Suivant)
        rectangle.Englobe(contour->Get_Rectangle_Englobant());
    for (KivSystem::CDbPolygone* polygone = groupe->Premier_Poly; polygone; polygone = polygone->Poly_Suivant)
        rectangle.Englobe(polygone->Get_Rectangle_Englobant());
    return rectangle;
}

} // namespace n_Placeur
