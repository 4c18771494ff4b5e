// The style and fabric records of the marker file.

#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/io/Lectures_Exigees.h"
#include "Laybook/io/StreamRoom.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/LineObject.h"

#include <limits>
#include <memory>
#include <string>

namespace KivSystem {

namespace {

char const* const kCannotWriteTissue = "Unexpected error:cannot write this tissue.";
// A position and its label.
constexpr qint64 kSwatchLineBytes = 6;

} // namespace

bool CMarkerDirectWriter::writeStyles(t_Table_Index*, short)
{
    KIV_NOT_BUILT_YET();
}

bool CMarkerDirectWriter::writeTissus(t_Table_Index*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectWriter::writeTissusObjectSwatchInfo(CDbTissusObject* fabric, short version)
{
    KIV_ASSERT(fabric != nullptr);
    Flux << static_cast<qint16>(fabric->Swatch_On);
    if (!fabric->Swatch_On)
        return;
    for (double const value : {fabric->Repeat_X, fabric->Repeat_Y, fabric->Swatch_Offset_X, fabric->Swatch_Offset_Y,
                               fabric->Marge_Loin, fabric->Marge_Pres})
        Flux << static_cast<float>(value);
    Flux << static_cast<qint16>(fabric->Lignes_Pleines);
    writeLignesSwatchTable(fabric->Lignes_Swatch_Horizontales);
    writeLignesSwatchTable(fabric->Lignes_Swatch_Verticales);
    if (version > 4800)
        Flux << static_cast<qint16>(fabric->Alignement_Moteur);
}

void CMarkerDirectWriter::writeLignesSwatchTable(CDbLineTableObject* lines)
{
    std::size_t const count = lines != nullptr ? lines->Lignes.size() : 0;
    // A count the short cannot carry would misframe everything after it.
    if (count > static_cast<std::size_t>(std::numeric_limits<qint16>::max()))
        KIV_THROW(FatalError(std::string(kCannotWriteTissue)));
    Flux << static_cast<qint16>(count);
    if (lines == nullptr)
        return;
    for (CDbLineObject const* line : lines->Lignes)
        Flux << static_cast<float>(line->Position) << static_cast<qint16>(line->Label_Couleur);
}

void CMarkerDirectWriter::writeStylesTissuLink(CDbTissusObject* fabric, short version)
{
    KIV_ASSERT(fabric != nullptr);
    CDbTissuStylesObjectTable* const styles = fabric->Styles_Tissu;
    if (!Liens_Pieces_Existent_Dans_Style_Tissu(styles)) {
        Flux << qint16(0);
        return;
    }
    Flux << styles->Get_Nb_Styles();
    for (short p = 0; p < styles->Get_Nb_Styles(); ++p) {
        CDbLiensPiecesTableObject const* const links = styles->Get_L_Liens_Pieces(p);
        if (links == nullptr) {
            Flux << qint16(0);
            continue;
        }
        // The table's count is held in a short already; larger tables are refused by
        // the reader's count, so they are refused here before their count is written.
        if (links->Liens->size() > std::numeric_limits<qint16>::max())
            KIV_THROW(FatalError(std::string(kCannotWriteTissue)));
        Flux << links->Get_Nb_Liens_Pieces();
        for (CDbLienDeuxPiecesObject const& link : *links->Liens)
            link.write(Flux, version);
    }
}

void CMarkerDirectReader::readTissusTable()
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readTissusObjectSwatchInfo(CDbTissusObject* fabric)
{
    KIV_ASSERT(fabric != nullptr);
    fabric->Swatch_On = Lire_Entier_Exige(Flux) != 0;
    if (!fabric->Swatch_On)
        return;
    // Repeats and margins divide and bound the matching grid.
    fabric->Repeat_X = Lire_Reel_Fini(Flux);
    fabric->Repeat_Y = Lire_Reel_Fini(Flux);
    fabric->Swatch_Offset_X = Lire_Reel_Fini(Flux);
    fabric->Swatch_Offset_Y = Lire_Reel_Fini(Flux);
    fabric->Marge_Loin = Lire_Reel_Fini(Flux);
    fabric->Marge_Pres = Lire_Reel_Fini(Flux);
    fabric->Lignes_Pleines = Lire_Entier_Exige(Flux) != 0;
    std::unique_ptr<CDbLineTableObject> horizontal(readTissusObjectSwatchLineTable(true));
    std::unique_ptr<CDbLineTableObject> vertical(readTissusObjectSwatchLineTable(false));
    bool const alignment = Version > 4800 ? Lire_Entier_Exige(Flux) != 0 : fabric->Alignement_Moteur;
    delete fabric->Lignes_Swatch_Horizontales;
    fabric->Lignes_Swatch_Horizontales = horizontal.release();
    delete fabric->Lignes_Swatch_Verticales;
    fabric->Lignes_Swatch_Verticales = vertical.release();
    fabric->Alignement_Moteur = alignment;
}

CDbLineTableObject* CMarkerDirectReader::readTissusObjectSwatchLineTable(bool horizontal)
{
    qint16 const count = Lire_Entier_Exige(Flux);
    if (count <= 0)
        return nullptr;
    if (!streamCanHold(Flux, count, kSwatchLineBytes))
        Refuser_Lecture();
    std::unique_ptr<CDbLineTableObject> table(new CDbLineTableObject());
    for (qint16 i = 0; i < count; ++i) {
        double const position = Lire_Reel_Fini(Flux);
        qint16 const label = Lire_Entier_Exige(Flux);
        auto* line = new CDbLineObject(horizontal, position);
        line->Label_Couleur = label;
        // The multiset puts a line after those already at its position.
        table->Inserer(line);
    }
    return table.release();
}

void CMarkerDirectReader::readSensTissu(short, CDbSensStylesDuTissuObject**, CDbStyleObjectTable*, short,
                                        CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readSensTissuCorrigee(short, CDbStyleObjectTable*, short, CDbTissusObject*,
                                                CDbSensStylesDuTissuObject**, bool*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerDirectReader::readTissuStylesLink(CDbTissusObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Link_Sur_Lien_Couture(CDbTissusObject*, CDbLienDeuxPiecesObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
