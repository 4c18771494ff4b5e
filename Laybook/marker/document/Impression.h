#pragma once

// The print record of a marker file: an opaque 120-byte settings block, a scale and a
// flag. Files of version 4501 and later open it with a kind word.

class QDataStream;

namespace KivSystem {

constexpr short kTPrint = -32768;
constexpr short kPMCarbon = 0;
constexpr short kPMNotSet = 16384;

} // namespace KivSystem

class t_Impression
{
public:
    // The argument is not used.
    explicit t_Impression(bool flag = true);
    t_Impression(t_Impression const&) = delete;
    t_Impression& operator=(t_Impression const&) = delete;
    ~t_Impression();

    // 120 bytes of 0x3F.
    void Creer_Defaut_Conf();
    // The kind kPMNotSet alone.
    void write(QDataStream& stream);
    // The kind kTPrint and the block.
    void Enregistrer(QDataStream& stream);
    void Charger(QDataStream& stream, short version);
    static void skip(QDataStream& stream, int version);

    // Owned, 120 bytes.
    char* Bloc = nullptr;
    double Echelle = 1.0;
    bool Flag = false;
};
