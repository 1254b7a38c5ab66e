// Reads random bytes as localization tables: a comma-separated table of
// languages (first byte even), loaded, merged into itself and looked up in
// every language it names, or a key-value dictionary of one language (first
// byte odd). A refusal is a false load or a managed exception; anything else
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/Localization.h"

namespace localization_tables_fuzzer
{
// Every key of the loaded tables looked up, plain and formatted.
void LookUpAll()
{
    auto* arguments = System::ArrayOf<System::Object*>::New(2);
    arguments->Data()[0] = ro2ded::Box(int32_t{7});
    arguments->Data()[1] = System::String::New("x");
    if (Localization::LanguageTable* keys = Localization::GetTable())
        for (auto entry : *keys)
        {
            Localization::Get(entry.get_Key());
            Localization::HasKey(entry.get_Key());
            try
            {
                Localization::Format(entry.get_Key(), arguments);
            }
            catch (const ro2ded::ManagedException&)
            {
            }
        }
    if (Localization::singleTable != nullptr)
        for (auto entry : *Localization::singleTable)
            Localization::Get(entry.get_Key());
}
} // namespace localization_tables_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data + 1, size - 1);
    if (bytes == nullptr)
        return 0;
    Localization::ResetStatics();
    try
    {
        if ((data[0] & 1) == 0)
        {
            if (Localization::LoadCsvBytes(bytes))
            {
                Localization::LoadCsv(bytes, nullptr, true);
                System::ArrayOf<System::String*>* known = Localization::GetKnownLanguages();
                for (int32_t i = 0; known != nullptr && i < known->get_Length(); ++i)
                {
                    Localization::SelectLanguage(known->Data()[i]);
                    localization_tables_fuzzer::LookUpAll();
                }
            }
        }
        else
        {
            Localization::LoadSingleLanguage(System::String::New("English"), bytes);
            localization_tables_fuzzer::LookUpAll();
        }
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    Localization::ResetStatics();
    return 0;
}
