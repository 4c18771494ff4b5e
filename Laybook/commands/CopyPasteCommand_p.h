#pragma once

// The steps of copy, cut and paste below the command's public operations, shared by
// the three sources of the clipboard commands (the paste into the same fabric, the
// paste into another fabric and the simulated refresh that brings the pieces over) and
// reached by their tests; nothing else includes it.
//
// Errors travel as short codes through the last argument (0 = success); a step that
// fails leaves what earlier steps changed.

#include "Laybook/marker/text/TextObjectIter.h"

#include <QList>
#include <QVector>

#include <boost/shared_ptr.hpp>

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbDisplayGrandCutDownLayerObjectTable;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPatternRefreshObject;
class CDbTissusObject;
class Document;

// Walks the scrap's text list; nothing of its own.
class t_Iter_Liste_Textes_Private_Scrap : public CDbTexObjectVoidPtrIter
{
public:
    explicit t_Iter_Liste_Textes_Private_Scrap(t_Liste_VoidPtr const& list) : CDbTexObjectVoidPtrIter(list) {}
    ~t_Iter_Liste_Textes_Private_Scrap() override;
};

// The same fabric.

// Clones of the scrap's groups, lines and texts go after what the layer holds and
// become its selection. markCopies marks the copies as pasted ("x" before their
// identification). Without handedBack, "Paste" is pushed; with it, the inserted
// objects are handed back there and nothing is pushed (the caller pushes once it has
// finished changing the layer). What was not inserted when a step fails is freed.
void Inserer_Liste_Groupes_Dans_Tissu_Et_Ajuste_Bundles(boost::shared_ptr<Document> document, short section,
                                                        CDbTissusObject* fabric, short layer, bool markCopies,
                                                        short* err, QList<CDbMarkerObject*>* handedBack = nullptr);
// Every piece index of the chain's polygons and their paired polygons, once each, in
// order of first appearance, appended to pieces.
void Construit_Liste_Index_Pieces(CDbGrPolysObject* groups, QVector<short>* pieces);
// The style number of each piece, once each, in order of first appearance; stops at
// the first failed piece lookup.
void Construit_Liste_Index_Styles(CDbTissusObject* fabric, QVector<short> const& pieces, QVector<short>* styles,
                                  short* err);
// The source layer's garments of the style are added to the destination layer, and
// the pieces of the style receive the matching quantities (16-bit arithmetic). 3047
// without a breakdown list for the style and fabric.
void Ajoute_Quantites_Dans_Layer_Destin(CDbMarkerDrawing* drawing, short fabricIndex, short destLayer,
                                        short srcLayer, short style, short* err);
// Gives each polygon in the chain, twins included, the display size index the layer
// has for it.
void Ajuster_Index_Grandeur_Table(CDbMarkerDrawing* drawing, short layer, CDbGrPolysObject* groups, short* err);
// True when a polygon in the chain, or its twin, is of that size and its piece of that
// style. A failed piece lookup answers false with its code.
bool Ind_Grand_De_Style_Existe_Dans_Copie(CDbTissusObject* fabric, CDbGrPolysObject* groups, short style,
                                          short sizeIndex, short* err);
// Copy under a pattern refresh: the piece handed over goes to the system clipboard.
// AssertionError "Invalid Operation" when no style can be found for it.
void Edit_copy_Refresh(boost::shared_ptr<Document> document);

// Another fabric or another drawing.

void Ajoute_Styles_Document_Destin(QVector<short> const& styles, QVector<short>* pieceStyles,
                                   QVector<short> const& newStyleMarks, CDbChemin2IndicesObjectTable* styleIndexTable,
                                   CDbGrPolysObject* groups, short srcFabricIndex, short destFabricIndex,
                                   short srcLayer, short destLayer, CDbMarkerDrawing* source,
                                   CDbMarkerDrawing* destination, short* err);
bool Ind_Grand_Existe_Dans_Copie(CDbGrPolysObject* groups, short sizeIndex);
bool La_Grand_Existe_Dans_Un_Poly_Grandeur_CD(CDbTissusObject* fabric, short style, CDbGrPolysObject* groups,
                                              short realSizeCount, short sizeNumber, short* err);
void Traitement_Copie_Entre_Fold_Et_Plain(boost::shared_ptr<Document> document, CDbTissusObject* source,
                                          CDbTissusObject* destination, short layer, short* err);
void Deplier_Et_Replier_Au_Besoin(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                  short mode, bool unused, short* err);

// The simulated pattern refresh.

void Produire_Refresh_Simule(CDbMarkerDrawing* source, CDbMarkerDrawing* destination, QVector<short> const& copyList,
                             QVector<short> const& pieceStyles, CDbDisplayGrandCutDownLayerObjectTable* cutDowns,
                             CDbPatternRefreshObject** sourceRecord, CDbPatternRefreshObject** destinationRecord,
                             short* err);
bool Rafraichir_Document_Simule(CDbMarkerDrawing* drawing, CDbPatternRefreshObject* record,
                                CDbGrPolysObject* groups, short placeholderBase, short* err);

} // namespace KivSystem

namespace KivSystem {

// Releases a simulated refresh record: the copies it still holds that no fabric's
// chain took are freed with it (the record never frees its pieces).
void Detruire_Refresh_Simule(CDbMarkerDrawing* drawing, CDbPatternRefreshObject** record, short* err);

} // namespace KivSystem
