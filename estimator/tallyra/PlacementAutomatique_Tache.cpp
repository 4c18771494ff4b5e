#include "estimator/tallyra/PlacementAutomatique.h"

#include "KivCore/core/Logger.h"
#include "KivCore/core/XmlDepth.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/marker/file/MarkerFileWrapper.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <map>

namespace n_Placeur {

namespace {

// Text to double; a text that is not a number, or one beyond the range of a
// double, gives the fallback.
double enDouble(QString const& texte, double repli)
{
    bool ok = false;
    const double valeur = texte.toDouble(&ok);
    return ok && std::isfinite(valeur) ? valeur : repli;
}

int enInt(QString const& texte, int repli)
{
    bool ok = false;
    const int valeur = texte.toInt(&ok, 10);
    return ok ? valeur : repli;
}

short enShort(QString const& texte, short repli)
{
    bool ok = false;
    const short valeur = texte.toShort(&ok, 10);
    return ok ? valeur : repli;
}

bool enBooleen(QString const& texte)
{
    return enInt(texte, 0) != 0;
}

// Truncated toward zero; a value outside the range of an int gives 0 rather than
// an undefined conversion.
int enIntTronque(QString const& texte)
{
    const double valeur = std::trunc(enDouble(texte, 0.0));
    if (valeur < double(std::numeric_limits<int>::min()) || valeur > double(std::numeric_limits<int>::max()))
        return 0;
    return int(valeur);
}

// The engine finds a section by its rank less one, so the ranks are made dense:
// the distinct values of their low 16 bits, in ascending order, become 1..n.
std::set<SectionReference> rangsDenses(std::set<SectionReference> const& sections)
{
    std::map<short, int> numeros;
    for (SectionReference const& reference : sections)
        numeros.emplace(short(reference.rang), 0);
    int numero = 0;
    for (auto& entree : numeros)
        entree.second = ++numero;
    std::set<SectionReference> resultat;
    for (SectionReference reference : sections) {
        reference.rang = numeros[short(reference.rang)];
        resultat.insert(reference);
    }
    return resultat;
}

// The preferences the reader pushes into the marker settings as it reads them, kept
// to be put back when the job is refused after them.
class t_PreferencesPoussees
{
public:
    explicit t_PreferencesPoussees(KivSystem::CDbMarkerShareGlobales* globales)
        : mGlobales(globales), mDegre(globales->getGLMKRotationDegre()), mRotation(globales->getGLMKRotationOn()),
          mSymetrieX(globales->getSymOnX()), mSymetrieY(globales->getSymOnY()),
          mPas(globales->getStepDigitalCourbe()), mEspace(globales->getEspaceNoOverlap())
    {
    }

    void remettre() const
    {
        mGlobales->setGLMKRotationDegre(mDegre);
        mGlobales->setGLMKRotationOn(mRotation);
        mGlobales->setSymOnX(mSymetrieX);
        mGlobales->setSymOnY(mSymetrieY);
        mGlobales->setStepDigitalCourbe(mPas);
        mGlobales->setEspaceNoOverlap(mEspace);
    }

private:
    KivSystem::CDbMarkerShareGlobales* mGlobales;
    short mDegre;
    bool mRotation;
    bool mSymetrieX;
    bool mSymetrieY;
    double mPas;
    double mEspace;
};

// Why the job's numbers cannot be placed in a marker; empty when they can. A larger
// interlock shifts a section past every coordinate a marker holds (and the engine
// would build its columns all the way there); a larger time limit is no job.
QString refusDesNombres(t_DonneesTache const& tache)
{
    if (!Coordonnee_Admise(tache.interlock))
        return QStringLiteral("its interlock %1 lies beyond the %2 cm a marker can hold")
            .arg(tache.interlock)
            .arg(k_Coordonnee_Max);
    if (tache.timeLimit > k_TempsLimiteMax)
        return QStringLiteral("its time limit of %1 s is beyond the %2 s a job may ask")
            .arg(tache.timeLimit)
            .arg(k_TempsLimiteMax, 0, 'f', 0);
    return QString();
}

// Why a job file that was not read could not be.
QString refusDuFichier(QString const& chemin, bool tropGrand)
{
    if (tropGrand)
        return QStringLiteral("it is larger than %1 bytes").arg(k_OctetsMaxTache);
    const QFileInfo info(chemin);
    if (!info.exists())
        return QStringLiteral("No such file or directory");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    // A regular file: the open cannot block.
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? QStringLiteral("it could not be read") : fichier.errorString();
}

} // namespace

void parseCoordinate(QDomElement const& element, QString& x, QString& y)
{
    x.clear();
    y.clear();
    for (DomElementIteratorT<QDomElement> enfant(element, QString()); !enfant.atEnd(); ++enfant) {
        if (enfant->tagName() == QLatin1String("X"))
            x = enfant->text();
        else if (enfant->tagName() == QLatin1String("Y"))
            y = enfant->text();
    }
}

t_PlacementAutomatique::t_PlacementAutomatique(ParvexEngine* moteur) : t_PlacementAutomatique(moteur, t_ParEtapes())
{
    if (lireTache() && chargerMarker())
        construireEntree();
}

t_PlacementAutomatique::t_PlacementAutomatique(ParvexEngine* moteur, t_ParEtapes) : mMoteur(moteur)
{
    mGroupesAPlacer.resize(1);
}

bool t_PlacementAutomatique::lireTache()
{
    if (mTacheLue)
        return false;
    try {
        mTacheLue = mMoteur != nullptr && lireFichierTache(mMoteur->avoirCheminTache());
    } catch (...) {
        KivSystem::DefaultLogger(2) << "Job file" << mMoteur->avoirCheminTache() << "not read:" << raisonException();
        mTacheLue = false;
        mTache = t_DonneesTache();
    }
    if (mTacheLue)
        mTache.sections = rangsDenses(mTache.sections);
    mGroupesAPlacer.assign(std::size_t(AvoirNombreSections(mTache.sections)), ParvexEngine::t_Groupe());
    return mTacheLue;
}

bool t_PlacementAutomatique::lireFichierTache(QString const& chemin)
{
    QByteArray contenu;
    bool tropGrand = false;
    if (!KivSystem::Detail::readRegularFile(chemin, &contenu, k_OctetsMaxTache, &tropGrand)) {
        KivSystem::DefaultLogger(2) << "Job file" << chemin << "not read:" << refusDuFichier(chemin, tropGrand);
        return false;
    }

    QDomDocument document;
    QString message;
    int ligne = 0;
    int colonne = 0;
    if (!KivSystem::xmlDepthWithinBound(contenu, &message, &ligne, &colonne)
        || !document.setContent(contenu, false, &message, &ligne, &colonne)) {
        KivSystem::DefaultLogger(2) << "Job file" << chemin << "not read:" << message << "at line" << ligne
                                    << "column" << colonne;
        return false;
    }
    if (document.doctype().name() != QLatin1String("kivaex")) {
        KivSystem::DefaultLogger(2) << "Job file" << chemin << "not read: document type"
                                    << document.doctype().name() << "is not kivaex";
        return false;
    }
    // Another root leaves the job empty: the run then stops for want of a marker.
    const QDomElement racine = document.documentElement();
    const t_PreferencesPoussees avant(KivSystem::CDbMarkerShareGlobales::instance());
    if (!racine.isNull())
        parseContent(racine);
    const QString refus = refusDesNombres(mTache);
    if (!refus.isEmpty()) {
        KivSystem::DefaultLogger(2) << "Job file" << chemin << "not read:" << refus;
        avant.remettre();
        mTache = t_DonneesTache();
        return false;
    }
    return true;
}

void t_PlacementAutomatique::parseContent(QDomElement const& element)
{
    if (element.tagName() != QLatin1String("Content"))
        return;
    for (DomElementIteratorT<QDomElement> enfant(element, QString()); !enfant.atEnd(); ++enfant) {
        const QString tag = enfant->tagName();
        if (tag == QLatin1String("Preferences")) {
            parsePreferences(*enfant);
        } else if (tag == QLatin1String("Sections")) {
            parseSectionInfo(*enfant);
        } else if (tag == QLatin1String("Export")) {
            DomElementIteratorT<QDomElement> chemin(*enfant, QStringLiteral("filePath"));
            if (!chemin.atEnd())
                mTache.cheminMarker = chemin->text();
        }
    }
}

void t_PlacementAutomatique::parsePreferences(QDomElement const& element)
{
    if (element.tagName() != QLatin1String("Preferences"))
        return;
    // A second "Preferences" starts again from nothing; sections and path stay.
    t_DonneesTache remise;
    remise.sections = std::move(mTache.sections);
    remise.interlock = mTache.interlock;
    remise.cheminMarker = mTache.cheminMarker;
    mTache = std::move(remise);

    KivSystem::CDbMarkerShareGlobales* globales = KivSystem::CDbMarkerShareGlobales::instance();
    for (DomElementIteratorT<QDomElement> enfant(element, QString()); !enfant.atEnd(); ++enfant) {
        const QString tag = enfant->tagName();
        const QString texte = enfant->text();
        if (tag == QLatin1String("TimeLimit")) {
            mTache.timeLimit = enDouble(texte, 60000.0);
        } else if (tag == QLatin1String("PlacementType")) {
            mTache.placementType = enIntTronque(texte);
        } else if (tag == QLatin1String("MarkerPiecesInStandby")) {
            mTache.piecesEnStandBy = enBooleen(texte);
        } else if (tag == QLatin1String("MarkerPiecesInCharte")) {
            mTache.piecesDeLaCharte = enBooleen(texte);
        } else if (tag == QLatin1String("GLMKRotationDegree")) {
            mTache.rotationDegre = enShort(texte, 0);
            globales->setGLMKRotationDegre(mTache.rotationDegre);
        } else if (tag == QLatin1String("GLMKRotationOn")) {
            mTache.rotationOn = enBooleen(texte);
            globales->setGLMKRotationOn(mTache.rotationOn);
        } else if (tag == QLatin1String("SymmetryOn")) {
            QString x;
            QString y;
            parseCoordinate(*enfant, x, y);
            mTache.symetrieX = enBooleen(x);
            mTache.symetrieY = enBooleen(y);
            globales->setSymOnX(mTache.symetrieX);
            globales->setSymOnY(mTache.symetrieY);
        } else if (tag == QLatin1String("StepDigitalCourbe")) {
            mTache.stepDigitalCourbe = enDouble(texte, 0.0);
            globales->setStepDigitalCourbe(mTache.stepDigitalCourbe);
        } else if (tag == QLatin1String("EspaceNoOverlap")) {
            mTache.espaceNoOverlap = enBooleen(texte);
            globales->setEspaceNoOverlap(mTache.espaceNoOverlap ? 1.0 : 0.0);
        }
    }
}

void t_PlacementAutomatique::parseSectionInfo(QDomElement const& element)
{
    if (element.tagName() != QLatin1String("Sections"))
        return;
    bool nombre = false;
    const double interlock = element.attribute(QStringLiteral("Interlock")).toDouble(&nombre);
    nombre = nombre && std::isfinite(interlock);
    mTache.interlock = nombre ? interlock : 0.0;
    if (!nombre)
        return;
    for (DomElementIteratorT<QDomElement> section(element, QStringLiteral("Section")); !section.atEnd();
         ++section) {
        SectionReference reference;
        for (DomElementIteratorT<QDomElement> champ(*section, QString()); !champ.atEnd(); ++champ) {
            const QString tag = champ->tagName();
            if (tag == QLatin1String("StyleName"))
                reference.nomStyle = champ->text();
            else if (tag == QLatin1String("Rang"))
                reference.rang = enInt(champ->text(), 0);
            else if (tag == QLatin1String("SizeNumber"))
                reference.numeroGrandeur = enShort(champ->text(), 0);
            else if (tag == QLatin1String("BundleNumber"))
                reference.numeroBundle = enShort(champ->text(), 0);
        }
        mTache.sections.insert(reference);
    }
}

int t_PlacementAutomatique::AvoirNombreSections(std::set<SectionReference> const& sections)
{
    std::set<short> rangs;
    for (SectionReference const& reference : sections)
        rangs.insert(short(reference.rang));
    return rangs.empty() ? 1 : int(rangs.size());
}

} // namespace n_Placeur
