#pragma once

// The file version each program of the family writes, and the versions each ever
// wrote. Codes 1 to 5; the marker program is 2.
enum e_Applications_KIV : short {
    e_App_Patronage = 1,
    e_App_Placement = 2,
    e_App_Digitalisation = 3,
    e_App_Trace = 4,
    e_App_Cinq = 5
};

class t_Gest_Num_Vers
{
public:
    // FatalError "Get No. version fail." for a code outside 1 to 5.
    static short Get_Numero_Version(e_Applications_KIV application);
    // Whether a version read from a file is one the program ever wrote; every
    // version from 4800 on counts for codes 1, 2, 3 and 5. FatalError "Get No.
    // version fail." for code 4, which has no table, and for codes outside 1 to 5.
    static bool Valide_Num_Vers(e_Applications_KIV application, short version);
};
