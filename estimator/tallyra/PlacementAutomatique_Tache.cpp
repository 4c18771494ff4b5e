#include "estimator/tallyra/PlacementAutomatique.h"

#include "KivCore/core/Cite.h"
#include "KivCore/core/Logger.h"
#include "KivCore/core/Numeric.h"
#include "KivCore/core/RegularFile.h"
#include "KivCore/core/XmlBounds.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "estimator/tallyra/PlacementAutomatique_p.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>

namespace n_Placeur {

namespace {

// How a number of a job is read and what it may be. A text that is not a number at
// all takes the fallback, where there is one; a number that is not finite, overflows
// a double, or lies outside [min, max] refuses the job, whatever its kind.
struct t_Nombre
{
    enum e_Forme {
        // Text to double.
        Reel,
        // Text to double, truncated toward zero to an int.
        Tronque,
        // Text to an integer, base 10.
        Entier
    };
    e_Forme forme;
    double min;
    double max;
    bool avecRepli;
    double repli;
    // Of the bound in the refusal: " cm", " s" or nothing.
    char const* unite;
};

// A time limit is a year at most either way; lengths reach no farther than a
// marker's coordinates; integers are bounded by the type that holds them.
constexpr t_Nombre k_TempsLimite{t_Nombre::Reel, -k_TempsLimiteMax, k_TempsLimiteMax, true, 60000.0, " s"};
constexpr t_Nombre k_Longueur{t_Nombre::Reel, -k_Coordonnee_Max, k_Coordonnee_Max, true, 0.0, " cm"};
// An interlock that is there must be a number: without one the sections would go.
constexpr t_Nombre k_Interlock{t_Nombre::Reel, -k_Coordonnee_Max, k_Coordonnee_Max, false, 0.0, " cm"};
constexpr t_Nombre k_TypePlacement{t_Nombre::Tronque, double(std::numeric_limits<int>::min()),
                                   double(std::numeric_limits<int>::max()), true, 0.0, ""};
constexpr t_Nombre k_Int{t_Nombre::Entier, double(std::numeric_limits<int>::min()),
                         double(std::numeric_limits<int>::max()), true, 0.0, ""};
constexpr t_Nombre k_Short{t_Nombre::Entier, double(std::numeric_limits<short>::min()),
                           double(std::numeric_limits<short>::max()), true, 0.0, ""};

// Whether the text is a decimal as Qt reads one: a sign or none, digits with a point
// among or around them, then an exponent or none ("-12", "1.", ".5", "2.5e-3").
bool estDecimal(QString const& texte)
{
    qsizetype i = 0;
    const auto chiffres = [&texte, &i] {
        const qsizetype debut = i;
        while (i < texte.size() && texte.at(i) >= QLatin1Char('0') && texte.at(i) <= QLatin1Char('9'))
            ++i;
        return i - debut;
    };
    const auto signe = [&texte, &i] {
        if (i < texte.size() && (texte.at(i) == QLatin1Char('+') || texte.at(i) == QLatin1Char('-')))
            ++i;
    };
    signe();
    qsizetype mantisse = chiffres();
    if (i < texte.size() && texte.at(i) == QLatin1Char('.')) {
        ++i;
        mantisse += chiffres();
    }
    if (mantisse == 0)
        return false;
    if (i < texte.size() && (texte.at(i) == QLatin1Char('e') || texte.at(i) == QLatin1Char('E'))) {
        ++i;
        signe();
        if (chiffres() == 0)
            return false;
    }
    return i == texte.size();
}

// The value of a text written as a number, an infinity or NaN among them; none for
// any other text. A decimal beyond the doubles reads as the infinity of its sign, one
// below them (1e-400) as the zero of its sign.
std::optional<double> valeurEcrite(QString const& texte)
{
    bool ok = false;
    const double valeur = texte.toDouble(&ok);
    // Qt answers an infinity, and not ok, for a decimal beyond the doubles.
    if (ok || std::isinf(valeur))
        return valeur;
    // For one below them Qt answers 0 and not ok, as for a text that is no number, and
    // drops the sign: only the text's form tells them apart.
    if (estDecimal(texte))
        return texte.startsWith(QLatin1Char('-')) ? -0.0 : 0.0;
    // The words Qt leaves out.
    const bool negatif = texte.startsWith(QLatin1Char('-'));
    const QString mot = (negatif || texte.startsWith(QLatin1Char('+')) ? texte.mid(1) : texte).toLower();
    if (mot == QLatin1String("infinity"))
        return negatif ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (mot == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// The one reader of a job's numbers; the white space around the text goes first, as
// an XML editor indents it.
double lireNombre(QString const& element, QString const& brut, t_Nombre const& nombre)
{
    const QString texte = brut.trimmed();
    bool entier = false;
    double valeur = 0.0;
    if (nombre.forme == t_Nombre::Entier)
        valeur = double(texte.toLongLong(&entier, 10));
    if (!entier) {
        const std::optional<double> ecrite = valeurEcrite(texte);
        if (!ecrite) {
            if (!nombre.avecRepli)
                throw t_NombreRefuse(
                    QStringLiteral("its %1 '%2' is not a number").arg(element, KivSystem::cite(texte)));
            return nombre.repli;
        }
        valeur = nombre.forme == t_Nombre::Tronque ? std::trunc(*ecrite) : *ecrite;
    }
    if (!std::isfinite(valeur))
        throw t_NombreRefuse(QStringLiteral("its %1 %2 is not a finite number").arg(element, KivSystem::cite(texte)));
    if (valeur < nombre.min || valeur > nombre.max)
        throw t_NombreRefuse(QStringLiteral("its %1 %2 lies outside %3 to %4%5")
                                 .arg(element, KivSystem::cite(texte), KivSystem::numberInFull(nombre.min),
                                      KivSystem::numberInFull(nombre.max), QLatin1String(nombre.unite)));
    // Within its bound but not written as an integer: as any text that is none.
    if (nombre.forme == t_Nombre::Entier && !entier)
        return nombre.repli;
    return valeur;
}

bool lireDrapeau(QString const& element, QString const& texte)
{
    return lireNombre(element, texte, k_Int) != 0.0;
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

// Why a job file that was not read could not be.
QString refusDuFichier(QString const& chemin, bool tropGrand)
{
    if (tropGrand)
        return QStringLiteral("it is larger than %1 bytes").arg(k_OctetsMaxTache);
    const QString raison = raisonPasFichierRegulier(chemin);
    if (!raison.isEmpty())
        return raison;
    // A regular file: the open cannot block.
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? QStringLiteral("it could not be read") : fichier.errorString();
}

} // namespace

QString raisonPasFichierRegulier(QString const& chemin)
{
    struct stat etat;
    if (::stat(QFile::encodeName(chemin).constData(), &etat) != 0) {
        const int erreur = errno;
        if (erreur == ENOENT)
            return QStringLiteral("no such file");
        if (erreur == ELOOP)
            return QStringLiteral("it is a link loop");
        return QString::fromLocal8Bit(std::strerror(erreur));
    }
    if (S_ISREG(etat.st_mode))
        return QString();
    if (S_ISDIR(etat.st_mode))
        return QStringLiteral("it is a folder, not a regular file");
    QString nature = QStringLiteral("a node");
    if (S_ISFIFO(etat.st_mode))
        nature = QStringLiteral("a FIFO");
    else if (S_ISCHR(etat.st_mode))
        nature = QStringLiteral("a character device");
    else if (S_ISBLK(etat.st_mode))
        nature = QStringLiteral("a block device");
    else if (S_ISSOCK(etat.st_mode))
        nature = QStringLiteral("a socket");
    return QStringLiteral("it is %1, not a regular file").arg(nature);
}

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
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(mMoteur->avoirCheminTache())
                                    << "not read:" << KivSystem::caughtExceptionText();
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
    const KivSystem::RegularFileRead lecture = KivSystem::readRegularFile(chemin, k_OctetsMaxTache, &contenu);
    if (lecture != KivSystem::RegularFileRead::Read) {
        const bool tropGrand = lecture == KivSystem::RegularFileRead::TooLarge;
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(chemin)
                                    << "not read:" << refusDuFichier(chemin, tropGrand);
        return false;
    }

    QDomDocument document;
    QString message;
    int ligne = 0;
    int colonne = 0;
    if (!KivSystem::xmlWithinBounds(contenu, &message, &ligne, &colonne)
        || !document.setContent(contenu, false, &message, &ligne, &colonne)) {
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(chemin) << "not read:" << KivSystem::cite(message)
                                    << "at line" << ligne << "column" << colonne;
        return false;
    }
    if (document.doctype().name() != QLatin1String("kivaex")) {
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(chemin) << "not read: document type"
                                    << KivSystem::cite(document.doctype().name()) << "is not kivaex";
        return false;
    }
    // Another root leaves the job empty: the run then stops for want of a marker.
    const QDomElement racine = document.documentElement();
    const t_PreferencesPoussees avant(KivSystem::CDbMarkerShareGlobales::instance());
    mSectionsSansInterlock = 0;
    QString refus;
    try {
        if (!racine.isNull())
            parseContent(racine);
    } catch (t_NombreRefuse const& nombre) {
        refus = nombre.raison();
    } catch (...) {
        refus = KivSystem::caughtExceptionText();
    }
    if (!refus.isEmpty()) {
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(chemin) << "not read:" << refus;
        avant.remettre();
        mTache = t_DonneesTache();
        return false;
    }
    if (mSectionsSansInterlock > 0)
        KivSystem::DefaultLogger(2) << "Job file" << KivSystem::cite(chemin)
                                    << QStringLiteral("read without sections: its Sections element has no Interlock "
                                                      "(Section elements left out: %1)")
                                           .arg(mSectionsSansInterlock);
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
                mTache.cheminMarker = chemin->text().trimmed();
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
            mTache.timeLimit = lireNombre(tag, texte, k_TempsLimite);
        } else if (tag == QLatin1String("PlacementType")) {
            mTache.placementType = int(lireNombre(tag, texte, k_TypePlacement));
        } else if (tag == QLatin1String("MarkerPiecesInStandby")) {
            mTache.piecesEnStandBy = lireDrapeau(tag, texte);
        } else if (tag == QLatin1String("MarkerPiecesInCharte")) {
            mTache.piecesDeLaCharte = lireDrapeau(tag, texte);
        } else if (tag == QLatin1String("GLMKRotationDegree")) {
            mTache.rotationDegre = short(lireNombre(tag, texte, k_Short));
            globales->setGLMKRotationDegre(mTache.rotationDegre);
        } else if (tag == QLatin1String("GLMKRotationOn")) {
            mTache.rotationOn = lireDrapeau(tag, texte);
            globales->setGLMKRotationOn(mTache.rotationOn);
        } else if (tag == QLatin1String("SymmetryOn")) {
            QString x;
            QString y;
            parseCoordinate(*enfant, x, y);
            mTache.symetrieX = lireDrapeau(QStringLiteral("SymmetryOn/X"), x);
            mTache.symetrieY = lireDrapeau(QStringLiteral("SymmetryOn/Y"), y);
            globales->setSymOnX(mTache.symetrieX);
            globales->setSymOnY(mTache.symetrieY);
        } else if (tag == QLatin1String("StepDigitalCourbe")) {
            mTache.stepDigitalCourbe = lireNombre(tag, texte, k_Longueur);
            globales->setStepDigitalCourbe(mTache.stepDigitalCourbe);
        } else if (tag == QLatin1String("EspaceNoOverlap")) {
            mTache.espaceNoOverlap = lireDrapeau(tag, texte);
            globales->setEspaceNoOverlap(mTache.espaceNoOverlap ? 1.0 : 0.0);
        }
    }
}

void t_PlacementAutomatique::parseSectionInfo(QDomElement const& element)
{
    if (element.tagName() != QLatin1String("Sections"))
        return;
    const QString attribut = QStringLiteral("Interlock");
    if (!element.hasAttribute(attribut)) {
        // No section is read: the reader says how many went once the job is read.
        mTache.interlock = 0.0;
        for (DomElementIteratorT<QDomElement> section(element, QStringLiteral("Section")); !section.atEnd();
             ++section)
            ++mSectionsSansInterlock;
        return;
    }
    mTache.interlock = lireNombre(attribut, element.attribute(attribut), k_Interlock);
    for (DomElementIteratorT<QDomElement> section(element, QStringLiteral("Section")); !section.atEnd();
         ++section) {
        SectionReference reference;
        for (DomElementIteratorT<QDomElement> champ(*section, QString()); !champ.atEnd(); ++champ) {
            const QString tag = champ->tagName();
            if (tag == QLatin1String("StyleName"))
                reference.nomStyle = champ->text();
            else if (tag == QLatin1String("Rang"))
                reference.rang = int(lireNombre(tag, champ->text(), k_Int));
            else if (tag == QLatin1String("SizeNumber"))
                reference.numeroGrandeur = short(lireNombre(tag, champ->text(), k_Short));
            else if (tag == QLatin1String("BundleNumber"))
                reference.numeroBundle = short(lireNombre(tag, champ->text(), k_Short));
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
