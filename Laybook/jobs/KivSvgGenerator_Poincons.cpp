// Punch holes in job documents: the job's standard punch, drawn with the drill, and a
// point's own punch symbol. One element of each carries the punch position for the
// drill.

#include "Laybook/jobs/KivSvgGenerator.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/GeneralPlotOptions.h"
#include "Laybook/pattern/points/Point_Caract.h"

namespace KivSystem {

namespace {

QString const& sorteStandard()
{
    static QString const sorte = QStringLiteral("M43");
    return sorte;
}

QString const& sorteUtilisateur()
{
    static QString const sorte = QStringLiteral("M44");
    return sorte;
}

// In marker units, where the drill goes: neither scaled nor offset.
void marquerPercage(QDomElement& element, double x, double y)
{
    if (!element.isNull())
        element.setAttribute(QStringLiteral("drill"), QStringLiteral("%1 %2").arg(x).arg(y));
}

// Below it a symbol element is not written; a negative size is not mirrored here.
constexpr double kTailleMinimale = 0.0001;

} // namespace

void CDbKivSvgGenerator::exportPoinconKIV(QDomElement& parent, SvgOptions const& options, double x, double y)
{
    CDbGeneralPlotOptions const& general = Current_Plotting_Options_General();
    mPunchShape = general.Sorte_Poincon;
    mPunchSize = general.Taille_Poincon;

    // The drill pen names the plotter's tool; whatever happens, the piece's pen comes back.
    struct PlumeRendue
    {
        short& plume;
        short const gardee;
        ~PlumeRendue() { plume = gardee; }
    } const plume{mCurrentPen, mCurrentPen};
    mCurrentPen = -2;

    double const s = mPunchSize * 0.04;
    QDomElement garde;
    switch (mPunchShape) {
    case 1: {
        garde = lineToSvg(options, x + s, y + s, x - s, y - s, sorteStandard(), true, false, false);
        parent.appendChild(garde);
        parent.appendChild(lineToSvg(options, x + s, y - s, x - s, y + s, sorteStandard(), true, true, false));
        break;
    }
    case 2: {
        QVector<QPointF> noeud{{x + s, y + s}, {x + s, y - s}, {x - s, y + s}, {x - s, y - s}, {x + s, y + s}};
        garde = PathToSvg(options, noeud, sorteStandard(), true, false, false);
        parent.appendChild(garde);
        break;
    }
    case 4: {
        // The plus keeps its size whatever the punch size.
        double const c = 0.24;
        garde = lineToSvg(options, x + c, y, x - c, y, sorteStandard(), true, false, false);
        parent.appendChild(garde);
        parent.appendChild(lineToSvg(options, x, y - c, x, y + c, sorteStandard(), true, true, false));
        double const q = 0.4 * s;
        QVector<QPointF> octogone{{x - s, y - q}, {x - q, y - s}, {x + q, y - s}, {x + s, y - q}, {x + s, y + q},
                                  {x + q, y + s}, {x - q, y + s}, {x - s, y + q}, {x - s, y - q}};
        parent.appendChild(PathToSvg(options, octogone, sorteStandard(), true, false, false));
        break;
    }
    default:
        break;
    }
    marquerPercage(garde, x, y);
}

void CDbKivSvgGenerator::exportUserPunchHole(QDomElement& parent, SvgOptions const& options, double x, double y,
                                             t_Punch_Carac* record)
{
    // Points of very old files carry no record: there is nothing to draw.
    if (record == nullptr)
        return;
    t_Tailles_Punch const tailles = LIB_Tailles_Punch(*record);
    float const* const taille = tailles.Taille;
    auto place = [&](double u, double v) {
        LIB_Rotation_Poincon(record, &u, &v);
        return QPointF(x + u, y + v);
    };
    // Each line is anchored on its own start: no stroke reuses another's move.
    auto ligne = [&](double u1, double v1, double u2, double v2) {
        QPointF const a = place(u1, v1);
        QPointF const b = place(u2, v2);
        QDomElement element = lineToSvg(options, a.x(), a.y(), b.x(), b.y(), sorteUtilisateur(), true, false, false);
        parent.appendChild(element);
        return element;
    };
    auto chemin = [&](std::initializer_list<QPointF> locaux) {
        QVector<QPointF> points;
        for (QPointF const& local : locaux)
            points << place(local.x(), local.y());
        QDomElement element = PathToSvg(options, points, sorteUtilisateur(), true, false, false);
        parent.appendChild(element);
        return element;
    };

    float const demiBarre = tailles.Barre / 2;
    float const demiBarreVerticale = tailles.Barre_Verticale / 2;
    // An arm runs from its end to the punch, then its bar's two strokes close on the end.
    auto bras = [&](double eu, double ev, double tu, double tv) {
        QDomElement premier = ligne(eu, ev, 0.0, 0.0);
        ligne(eu - tu, ev - tv, eu, ev);
        ligne(eu + tu, ev + tv, eu, ev);
        return premier;
    };

    QDomElement garde;
    for (int i = 0; i < 10; ++i) {
        float const t = taille[i];
        if (!(t > kTailleMinimale))
            continue;
        double const h = t / 2.0f;
        switch (i) {
        case 0:
            garde = bras(-t, 0.0, 0.0, demiBarre);
            break;
        case 1:
            garde = bras(t, 0.0, 0.0, demiBarre);
            break;
        case 2:
            garde = bras(0.0, t, demiBarreVerticale, 0.0);
            break;
        case 3:
            garde = bras(0.0, -t, demiBarreVerticale, 0.0);
            break;
        case 4:
            garde = ligne(-h, 0.0, h, 0.0);
            ligne(0.0, -h, 0.0, h);
            break;
        case 5:
            garde = ligne(-h, -h, h, h);
            ligne(-h, h, h, -h);
            break;
        case 6: {
            double const k = t / 6.0f;
            garde = ligne(-h, k, h, -k);
            ligne(-h, -k, h, k);
            ligne(-h, k, -h, -k);
            ligne(h, k, h, -k);
            break;
        }
        case 7:
            garde = ligne(-h, h, -h, -h);
            ligne(h, h, h, -h);
            ligne(-h, h, h, h);
            ligne(-h, -h, h, -h);
            break;
        case 8:
            garde = chemin({{-h, 0.0}, {0.0, -h}, {h, 0.0}, {0.0, h}, {-h, 0.0}});
            break;
        case 9: {
            double const q = t / 5.0f;
            garde = chemin({{-h, -q}, {-q, -h}, {q, -h}, {h, -q}, {h, q}, {q, h}, {-q, h}, {-h, q}, {-h, -q}});
            break;
        }
        default:
            break;
        }
    }
    marquerPercage(garde, x, y);
}

} // namespace KivSystem
