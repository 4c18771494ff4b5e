// The summary of the main job: reads back the marker the estimating program saved,
// judges it against the marker as it was before the run with the acceptance
// checker, draws its picture and prints what a person wants to see at a glance.
//
//     tallyrareport --job JOB --before MARKER --marker MARKER --seconds S
//
// Exit 0 when the saved marker is valid and holds at least one placed piece, 1
// otherwise (with the reason on standard error), 2 for bad arguments.

#include "bench/nesting/Instance.h"
#include "bench/tallyra/ImageMarker.h"
#include "bench/tallyra/VerificationMarker.h"

#include "KivCore/app/KivApplication.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <iostream>
#include <numeric>

using namespace n_Banc;

namespace {

// Returns the exit code for bad arguments, so that main can end with "return Usage()" wherever it
// refuses them.
int Usage()
{
    std::cerr << "usage: tallyrareport --job JOB --before MARKER --marker MARKER --seconds S\n";
    return 2;
}

// Loads a marker after resetting the shared marker settings, so the second load does not start
// from what the first left there. A failed load throws, so callers use the result without testing
// it.
boost::shared_ptr<KivSystem::Document> Charger(QString const& chemin)
{
    KivSystem::CDbMarkerShareGlobales::Reset_Instance();
    auto document = KivSystem::Document::load(chemin, QStringLiteral(""));
    if (!document)
        throw t_ErreurLecture(chemin.toStdString() + ": the marker cannot be read");
    return document;
}

std::string Natif(QString const& chemin) { return QDir::toNativeSeparators(chemin).toStdString(); }

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object is built, because Qt picks its platform plugin during that
    // construction. A value the user already gave is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KivSystem::KivApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QString tache, avantChemin, marker;
    // Stays negative when --seconds is missing, which the check after the loop refuses; 0 is
    // accepted.
    double secondes = -1.0;
    // Takes name and value in pairs. A last argument without a partner is never visited here; the
    // parity test below catches it.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString a = arguments.at(i);
        const QString v = arguments.at(i + 1);
        bool ok = true;
        if (a == QLatin1String("--job"))
            tache = v;
        else if (a == QLatin1String("--before"))
            avantChemin = v;
        else if (a == QLatin1String("--marker"))
            marker = v;
        else if (a == QLatin1String("--seconds"))
            secondes = v.toDouble(&ok);
        else
            return Usage();
        if (!ok)
            return Usage();
    }
    // The program name plus whole pairs makes an odd count: four pairs give 9 arguments, and a
    // stray one makes 10.
    if (arguments.size() % 2 == 0 || tache.isEmpty() || avantChemin.isEmpty() || marker.isEmpty() || secondes < 0.0)
        return Usage();

    try {
        // The readings outlive the block, but the earlier document is released at its end, before
        // the next Charger resets the shared settings.
        t_ReleveMarker avant;
        {
            auto document = Charger(avantChemin);
            avant = ReleverMarker(document->drawing().get());
        }
        // Must stay in scope to the end of the try block: dessin is a plain pointer obtained from
        // it.
        auto document = Charger(marker);
        KivSystem::CDbMarkerDrawing* dessin = document->drawing().get();
        const t_VerdictMarker verdict = VerifierMarker(avant, dessin);
        if (!verdict.valide)
            throw t_ErreurLecture(marker.toStdString() + ": the saved marker fails a check: " + verdict.probleme);
        // Sums the quantities waiting before the run: entries of 3 and 2 give 5. The 0L start
        // keeps the sum a long.
        const long enAttente = std::accumulate(avant.quantites.begin(), avant.quantites.end(), 0L,
                                               [](long n, auto const& q) { return n + q.second; });
        // Zero new groups is an error only if something was waiting.
        if (verdict.nouveauxGroupes == 0 && enAttente > 0)
            throw t_ErreurLecture(marker.toStdString() + ": no piece was placed");
        KivSystem::CDbTissusObject* tissu = dessin->Avoir_Tissu_Courant();
        const double efficacite = tissu->Retourne_Facteur_Efficacite_Placement(avant.largeur, verdict.longueur,
                                                                               verdict.aire);
        // Only the last suffix is dropped: "a.b.kmk" gives the base "a.b" in the marker's own
        // folder.
        const QString base = QFileInfo(marker).absoluteDir().filePath(QFileInfo(marker).completeBaseName());
        // Drawn before the first printf, so a failed picture leaves no partial summary on standard
        // output.
        const t_ImageMarker image = DessinerMarker(dessin, base);

        std::printf("job             %s\n", Natif(QFileInfo(tache).absoluteFilePath()).c_str());
        std::printf("pieces placed   %d of %ld waiting\n", verdict.nouveauxGroupes, enAttente);
        std::printf("length          %.2f cm on a fabric %.2f cm wide\n", verdict.longueur, avant.largeur);
        std::printf("efficiency      %.2f %%\n", efficacite);
        std::printf("time            %.1f s\n", secondes);
        std::printf("saved marker    %s\n", Natif(QFileInfo(marker).absoluteFilePath()).c_str());
        std::printf("picture         %s\n", Natif(image.svg).c_str());
        std::printf("                %s\n", Natif(image.png).c_str());
        return 0;
    } catch (t_ErreurLecture const& e) {
        std::cerr << e.texte << '\n';
    } catch (std::exception const& e) {
        std::cerr << e.what() << '\n';
    }
    // Reached only through the handlers above, once the reason is on standard error.
    return 1;
}
