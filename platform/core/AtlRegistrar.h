// The registrar: runs registry scripts, registering or unregistering what they describe.
//
// A script names keys below a root (HKCR or HKEY_CLASSES_ROOT, the only root here):
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {29E0F691-...} = s 'FlyMotion Class'
//             {
//                 val AppID = s '%APPID%'
//                 InprocServer32 = s '%MODULE%'
//             }
//         }
//     }
//
// A key is a name, optionally its default value (`= s 'TEXT'`) and optionally a block of
// named values (`val NAME = s 'TEXT'`) and subkeys. Names and texts are words or quoted
// with ' (a quote inside doubled: ''). %NAME% is replaced in every name and text by the
// registrar's replacement of that name (compared without regard to ASCII case); %% is a
// percent sign. The replacement goes into the name or text it stands in, never into the
// script's structure, so a replacement holding quotes or braces is taken as it is.
//
// Registering creates every key (a ForceRemove key is first deleted with everything below
// it) and writes its values. Unregistering deletes the named values, deletes a ForceRemove
// key with everything below it and any other key once its subkeys are gone, and never
// deletes a NoRemove key; what is already missing is skipped.
//
// The whole script is read, its replacements made, before the registry is touched: a script
// that does not parse, uses another root or a type other than s, or names an unknown
// replacement is refused with DISP_E_EXCEPTION, writing nothing. A registry call that fails
// stops the run with its status as an HRESULT; what was written before it stays.
#pragma once

#include "platform/OleString.h"
#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct RegistrarReplacement {
    OleString name;
    OleString value;
};

class CRegistrar {
public:
    // Adds %name%, or replaces its value.
    void AddReplacement(OleStringView name, OleStringView value);

    // The script is UTF-8 text.
    HRESULT StringRegister(std::string_view script);
    HRESULT StringUnregister(std::string_view script);

private:
    HRESULT Run(std::string_view script, bool doRegister);

    std::vector<RegistrarReplacement> replacements_;
};
