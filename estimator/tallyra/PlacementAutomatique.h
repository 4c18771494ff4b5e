#pragma once

// The bridge between a marker document and the nesting engine. Its construction
// reads the estimating job file named by the engine (an XML document of type
// "kivaex" with root "Content"): the placement preferences, the section
// references and the path of the marker to place, and pushes the rotation,
// symmetry, curve-step and spacing preferences into the marker settings.

#include "KivCore/plugins/RuntimeConfig.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/tallyra/SectionReference.h"

#include <QString>

#include <set>
#include <vector>

class QDomElement;

namespace n_Placeur {

using KivSystem::DomElementIteratorT;

// Sets x to the text of the element's child "X" and y to that of its child "Y"; a
// later child of the same name wins, a missing one leaves its string empty.
void parseCoordinate(QDomElement const& element, QString& x, QString& y);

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
    // Reads the job at the engine's job path. A job that cannot be opened, is not
    // well-formed XML, nests too deeply or has another document type leaves the
    // job data empty, with one line in the log.
    explicit t_PlacementAutomatique(ParvexEngine* moteur);
    t_PlacementAutomatique(t_PlacementAutomatique const&) = delete;
    t_PlacementAutomatique& operator=(t_PlacementAutomatique const&) = delete;
    ~t_PlacementAutomatique();

    // Each reads one element kind and ignores an element of another tag.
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

private:
    bool lireTache(QString const& chemin);

    ParvexEngine* mMoteur = nullptr;
    t_DonneesTache mTache;
    bool mTacheLue = false;
    std::vector<ParvexEngine::t_Groupe> mGroupesAPlacer;
};

} // namespace n_Placeur
