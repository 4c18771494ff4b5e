#pragma once

// The bridge between a marker document and the nesting engine. Its construction
// reads the estimating job file named by the engine (an XML document of type
// "kivaex" with root "Content"): the placement preferences, the section
// references and the path of the marker to place, and pushes the rotation,
// symmetry, curve-step and spacing preferences into the marker settings.

#include "KivCore/plugins/RuntimeConfig.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/EtatDePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/SectionReference.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

class QDomElement;

namespace KivSystem {
class CDbContourObject;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbPolygoneTable;
class CDbTissusObject;
class Document;
} // namespace KivSystem

namespace n_Placeur {

using KivSystem::DomElementIteratorT;
using ::Egal_Zero;

class CMarkerThread;

// Whether three points lie on one line: |(a.x - b.x)(c.y - b.y) - (a.y - b.y)(c.x -
// b.x)| below 0.00001.
bool colineaire(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c);

// Whether the fabric's gaps push a spacing level onto the contours of the groups
// placed here: the half gaps are not both zero (within 0.00006). Building, reading
// and removing that level all ask this one question, so a level is never read or
// removed that was not pushed.
bool espacementPousseUnNiveau(KivSystem::CDbTissusObject* tissu);

// Readies the fabric for a placement run: the per-size lists, the piece profiles,
// the list of polygons still to place on the layer (*table, the caller's), the
// strip and hole counts and the automatic piece information. *erreur is the first
// failure's code, 0 on success. parPiece, when given, is called before each piece
// profiled, before each waiting polygon built, and before the classing, and may
// throw to end the preparation (a stop request).
void Faire_Pretraitement_Avant_Placement(KivSystem::CDbMarkerDrawing* dessin, KivSystem::CDbTissusObject* tissu,
                                         short layer, bool rotation, bool symetrieX, bool symetrieY,
                                         short degreRotation, short typePlacement, short* erreur,
                                         KivSystem::CDbPolygoneTable** table,
                                         std::function<void()> const& parPiece = {});
// The recoverable areas, hollow distances and symmetries of every piece of the
// fabric, from its largest size that is not cut down. 3047 when a style has no
// breakdown for the current fabric. The layer is not used. parPiece as above.
void Evaluer_Le_Profil_Des_Pieces(KivSystem::CDbMarkerDrawing* dessin, KivSystem::CDbTissusObject* tissu,
                                  short layer, short* erreur, std::function<void()> const& parPiece = {});

// Sets x to the text of the element's child "X" and y to that of its child "Y"; a
// later child of the same name wins, a missing one leaves its string empty.
void parseCoordinate(QDomElement const& element, QString& x, QString& y);

// The largest job file read, in bytes; a larger file is refused before a byte of it
// is read. A job holds a dozen preferences, the marker's path (4,096 bytes at most) and
// one section for each bundle it places apart, some 200 bytes as a writer indents it: a
// few kilobytes. A section per placed piece of the large marker the marker bound is
// reckoned from (5,000 of them, Laybook/marker/file/MarkerFileWrapper.h), more than a
// job can use since a bundle holds pieces, still makes 1 MB; 2 MiB lies twice above.
// What the DOM holds follows the job's nodes more than its bytes (2 MiB of elements of
// one attribute each took 595 MB), so the XML bounds also count them
// (KivCore/core/XmlBounds.h): a job within both costs its reader at most some 130 MB
// and about a second, whatever its shape (bench/xmlbounds).
constexpr qint64 k_OctetsMaxTache = 2 * 1024 * 1024;
// The longest time limit a job may ask, in processor seconds: a year.
constexpr double k_TempsLimiteMax = 365.0 * 24.0 * 3600.0;

// Why the job cannot run, as its line says it.
class t_Refus : public std::runtime_error
{
public:
    explicit t_Refus(QString const& raison) : std::runtime_error(raison.toStdString()), mRaison(raison) {}
    QString raison() const { return mRaison; }

private:
    QString mRaison;
};

// A number of the job that is not finite, overflows, or lies outside its bound: the
// element, the value as the job wrote it, and the bound.
class t_NombreRefuse : public t_Refus
{
public:
    using t_Refus::t_Refus;
};

// A marker outline the engine cannot take: why, in words that follow the piece's name.
class t_ContourRefuse : public t_Refus
{
public:
    using t_Refus::t_Refus;
};

// What the job file says. Every preference is zero or false until a "Preferences"
// element is read.
struct t_DonneesTache
{
    std::set<SectionReference> sections;
    double interlock = 0.0;
    bool piecesEnStandBy = false;
    bool piecesDeLaCharte = false;
    bool rotationOn = false;
    bool symetrieX = false;
    bool symetrieY = false;
    bool espaceNoOverlap = false;
    // As the job gives it; the engine's placement type is derived from it.
    int placementType = 0;
    short rotationDegre = 0;
    double stepDigitalCourbe = 0.0;
    // Seconds of processor time.
    double timeLimit = 0.0;
    QString cheminMarker;
};

class t_PlacementAutomatique
{
public:
    // One alternative form of a marker group: engine polygon, starting state and
    // constraints. A group's first candidate is the group as it lies.
    using t_Candidat = ParvexEngine::t_Groupe::value_type::value_type;
    using t_Candidats = ParvexEngine::t_Groupe::value_type;
    using t_EtatEtContraintes = std::pair<t_EtatDePlacement, t_ContraintesDePlacement>;
    using t_Transformation = std::pair<t_EtatDePlacement, t_Matrice4x4>;

    // Runs the first three stages below: reads the job, loads its marker and,
    // when it can be estimated, builds the engine's input. A job that cannot run
    // leaves no engine (moteur() null).
    explicit t_PlacementAutomatique(ParvexEngine* moteur);
    // Runs no stage: the caller runs them one by one, in the order below (to time
    // each, say). Nothing leaves a stage. A stage that fails or finds the job
    // unable to run answers false and says why in one level-2 log line; a stage
    // whose earlier stage has not succeeded, or that has run already, does
    // nothing and answers false. A search that failed leaves nothing to write back.
    struct t_ParEtapes
    {
    };
    t_PlacementAutomatique(ParvexEngine* moteur, t_ParEtapes);
    t_PlacementAutomatique(t_PlacementAutomatique const&) = delete;
    t_PlacementAutomatique& operator=(t_PlacementAutomatique const&) = delete;
    // Stops, writes back and saves when that has not happened; frees what the
    // bridge made. Nothing leaves it.
    ~t_PlacementAutomatique();

    // The stages of a run.
    // Reads the job at the engine's job path. A job that is no regular file, is larger
    // than k_OctetsMaxTache, cannot be read, is not well-formed XML, lies beyond the XML
    // bounds (xmlWithinBounds), has another document type, or gives a number that is
    // not finite or lies outside its bound (an interlock or curve step beyond the
    // marker's coordinate bound, a time limit beyond k_TempsLimiteMax either way, an
    // integer beyond its type, an interlock that is there but no number) leaves the job
    // data empty and the marker settings as they were. Sections without an interlock are left out, said in one
    // line.
    bool lireTache();
    // Loads the marker the job names and checks that it can be estimated: the
    // path, its links followed, is a regular file, reads whole, has a current fabric
    // and one layer.
    bool chargerMarker();
    // Turns the loaded marker into the engine's input: the pre-processing, the
    // fixed polygons, the groups to place, the constraints and configuration;
    // then initialises the engine and makes the worker thread. A job whose sections
    // could lay pieces past the marker's coordinate bound stops before the engine.
    // A stop request heard meanwhile (the engine's arretEntendu, at every piece)
    // ends it too: no engine, and nothing is written.
    bool construireEntree();
    // Writes the engine's placement back into the marker, at most once per run;
    // false when the marker may not be saved.
    bool ecrireResultat();
    // Saves the marker over its file; a failed save keeps the previous file.
    bool sauvegarder();

    // Each reads one element kind and ignores an element of another tag. A number
    // the job may not give throws t_NombreRefuse; lireTache refuses the job for it.
    void parseContent(QDomElement const& element);
    void parsePreferences(QDomElement const& element);
    void parseSectionInfo(QDomElement const& element);

    // The number of distinct ranks (by their low 16 bits), 1 without references.
    static int AvoirNombreSections(std::set<SectionReference> const& sections);

    // True when the job file was opened, parsed and of the expected type.
    bool tacheLue() const { return mTacheLue; }
    t_DonneesTache const& donneesTache() const { return mTache; }
    // One slot per section, empty until the marker is read.
    std::vector<ParvexEngine::t_Groupe> const& groupesAPlacer() const { return mGroupesAPlacer; }

    // Marker input.
    std::vector<t_PolygonePlacement*> ajouterGroupesPlaces();
    t_PolygonePlacement* ajouterGroupeFixe(KivSystem::CDbGrPolysObject* groupe);
    void ajouterPolygonesAPlacer(KivSystem::CDbPolygoneTable* table);
    void ajouterGroupesSurfaceAttente();
    void ajouterGroupe(KivSystem::CDbGrPolysObject* groupe);
    t_Candidat creerGroupePlie(t_EtatEtContraintes const& etat, bool gauche, KivSystem::CDbGrPolysObject* groupe);
    KivSystem::CDbGrPolysObject* creerGroupe(KivSystem::CDbPolygone* polygone);
    void ajouterSpacingAGroupe(KivSystem::CDbGrPolysObject* groupe);
    bool estGroupeSymmetrique(KivSystem::CDbGrPolysObject* groupe, bool axe);
    bool estGroupePliable(KivSystem::CDbGrPolysObject* groupe);
    t_ContraintesDePlacement getContrainteDePlacement(KivSystem::CDbGrPolysObject* groupe);
    static t_EtatDePlacement AvoirEtatDePlacement(KivSystem::CDbGrPolysObject const* groupe);
    static Rect_Reel CalculerRectangleEnglobant(KivSystem::CDbGrPolysObject* groupe);
    // The engine polygon of the top level of the contour; its area is that of the
    // top level, or of the level below when `espace` says the top one is the
    // spacing level; twice that when doubled. The caller owns it. A point on the
    // line from the last point kept to the point after it goes (colineaire), so
    // straight runs leave their ends and a densely digitised curve keeps its shape;
    // an edge whose dropped points lie outside it by more than a quarter of the
    // measure of touching (kDistanceContact) is moved out past them, so the outline
    // nested never lies inside the one read by more than that.
    // t_ContourRefuse when the top level is missing or fewer than three points
    // remain; t_Exception_Oper_Invalide without a contour.
    static t_PolygonePlacement* CreerPolygoneSelonContour(bool double_, bool espace,
                                                          KivSystem::CDbContourObject* contour);
    // The engine polygon of a marker polygon, with its piece's information; a
    // contour refused names the piece (t_ContourRefuse).
    t_PolygonePlacement* creerPolygoneSelonPolygoneMarker(KivSystem::CDbPolygone* polygone);

    // Sections, constraints and configuration.
    int getSection(KivSystem::CDbPolygone* polygone);
    t_ContraintesDeMotif<t_PolygonePlacement> creerContraintesDeMotif();
    t_Point avoirPointEcart();
    // Starts the worker thread when the configuration can run.
    void placer();

    // Write-back.
    // Stops the engine, waits for the worker, then writes back and saves.
    void stop();
    // The write-back and the save, at most once per run: ecrireResultat, then
    // sauvegarder when the marker may be saved.
    void convertirPolygonesPlaces();
    void appliquerTransformationSurPolygoneMarker(t_Transformation const& place,
                                                  KivSystem::CDbGrPolysObject* groupe);
    void insererGroupeDansTissu(KivSystem::CDbGrPolysObject* groupe);
    void mettreAJourLayerTissu(KivSystem::CDbGrPolysObject* groupe);

    // Null when construction stopped.
    ParvexEngine* moteur() const { return mMoteurConfigure; }
    CMarkerThread* thread() const { return mThread.get(); }
    t_ConfigurationDePlacement const& configuration() const { return mConfiguration; }
    KivSystem::CDbMarkerDrawing* dessin() const { return mDessin; }
    KivSystem::CDbTissusObject* tissu() const { return mTissu; }
    short layer() const { return mLayer; }
    std::vector<t_PolygonePlacement*> const& polygonesFixes() const { return mPolygonesFixes; }
    bool ecritureFaite() const { return mEcritureFaite; }
    // The marker group an engine polygon stands for; null for a stranger.
    KivSystem::CDbGrPolysObject* groupeDe(t_PolygonePlacement const* polygone) const;

private:
    bool lireFichierTache(QString const& chemin);
    // Throw what a marker operation throws; false (with its log line) when the job
    // cannot run.
    bool chargerDocument();
    bool preparerEntree();
    // How far along x the search may lay a piece, in cm, and in how many sections
    // holding pieces.
    double avoirPortee(int* sections);
    void configurerMoteur();
    // Throws t_Interruption when the engine hears a stop request.
    void ecouterArret();
    // The piece of a marker polygon as a line names it: its number on the fabric,
    // its name when it has one (cut, as a line quotes it) and its size number.
    QString nommerPiece(KivSystem::CDbPolygone const* polygone) const;
    // The job's path as a line quotes it, cut.
    QString tacheCitee() const;
    // A level-2 line about the job's marker: "Job <job> : marker <marker>" and what
    // is said of it, each path cut as a line quotes it. Every line of a run that
    // names its marker goes through here.
    void direDuMarker(QString const& dit) const;
    // The one log line of a job that cannot run; false.
    bool arret(QString const& raison);
    // Leaves no engine and no worker: nothing was started.
    void abandonnerEntree();
    // Enters an engine polygon that the bridge made; the bridge owns it.
    t_PolygonePlacement* enregistrer(std::unique_ptr<t_PolygonePlacement> polygone,
                                     KivSystem::CDbGrPolysObject* groupe);
    // Writes back; throws what a marker operation throws; false when the marker
    // may not be saved.
    bool ecrire();
    // Frees the groups the bridge made for polygons that were never placed, and
    // the table of polygons to place.
    void libererNonPlaces();

    ParvexEngine* mMoteur = nullptr;
    t_DonneesTache mTache;
    bool mTacheLue = false;
    // "Section" elements under a "Sections" without an interlock, left out.
    int mSectionsSansInterlock = 0;
    std::vector<ParvexEngine::t_Groupe> mGroupesAPlacer;

    boost::shared_ptr<KivSystem::Document> mDocument;
    KivSystem::CDbMarkerDrawing* mDessin = nullptr;
    KivSystem::CDbTissusObject* mTissu = nullptr;
    short mLayer = 0;
    // Owned until the write-back.
    KivSystem::CDbPolygoneTable* mTableAPlacer = nullptr;
    // The fabric's per-size polygon lists were made for this run and not yet freed.
    bool mListesAllouees = false;
    // Every engine polygon the bridge made, in creation order, with the group it
    // stands for; the lookup goes through the map, every walk through the vector,
    // so one job always gives the engine one input.
    std::vector<std::pair<std::unique_ptr<t_PolygonePlacement>, KivSystem::CDbGrPolysObject*>> mPolygones;
    std::map<t_PolygonePlacement const*, KivSystem::CDbGrPolysObject*> mGroupeParPolygone;
    // The groups made for waiting polygons, until the write-back inserts them.
    std::vector<KivSystem::CDbGrPolysObject*> mGroupesCrees;
    // The stand-by groups offered to the engine and where their centres lay.
    std::vector<std::pair<KivSystem::CDbGrPolysObject*, t_Point2D>> mCentresAttente;
    std::vector<t_PolygonePlacement*> mPolygonesFixes;
    t_ConfigurationDePlacement mConfiguration{t_ConfigurationDePlacement::MeilleurePasse, 0.0, 0.0, false, 0.0, {},
                                              t_Point()};
    // Set once the engine was initialised.
    ParvexEngine* mMoteurConfigure = nullptr;
    std::unique_ptr<CMarkerThread> mThread;
    bool mEcritureFaite = false;
    // Set by a write-back that may be saved, cleared by the save.
    bool mASauvegarder = false;
};

} // namespace n_Placeur
