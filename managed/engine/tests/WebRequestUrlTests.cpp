#include <string>

#include "managed/engine/WebRequest.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace web_request_url_tests
{
using DazazEngineInternal::WebRequestUtils;
using System::String;

class WebRequestUrlTest : public EngineWorldTest
{
protected:
    // The initial URL of target against the local base, or "raises" when it
    // raises.
    static std::string Initial(const std::string& target)
    {
        // Turns a managed exception into a plain word, so refused targets fit the same table as
        // accepted ones.
        try
        {
            return WebRequestUtils::MakeInitialUrl(String::New(target), String::New(WebRequestUtils::kLocalBaseUrl))
                ->ToUtf8();
        }
        catch (const ro2ded::ManagedException&)
        {
            return "raises";
        }
    }
};

TEST_F(WebRequestUrlTest, SchemesAndBareHostsAreReadAsBefore)
{
    const struct
    {
        const char* target;
        const char* url;
    } cases[] = {
        {"http://example.com/a?b#c", "http://example.com/a?b#c"},
        {"example.com/a", "http://example.com/a"},
        {"www.example.com:8080/x", "http://www.example.com:8080/x"},
        {"a_b-c.d-e_f", "http://a_b-c.d-e_f/"},
        {"example.com:/x", "example.com:/x"},
        {"example.com:80x", "example.com:80x"},
        {"example.", "http://localhost/example."},
        {"single/path", "http://localhost/single/path"},
        {"/rooted", "http://localhost/rooted"},
        {"//other.host/p", "http://other.host/p"},
        {"ftp+x.y-z:rest", "ftp+x.y-z:rest"},
        {"1abc:def", "http://localhost/1abc:def"},
        {"http://", "raises"},
        {"a.b/line\nbreak", "http://localhost/a.b/line%0Abreak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.url, Initial(c.target)) << c.target;
}

// The library's expressions recursed once per character: a script's URL of
// a few ten thousand characters overflowed the stack.
TEST_F(WebRequestUrlTest, LongUrlsFromScriptsAreReadWithoutRecursion)
{
    // Each call puts the 200000 letters in a different place: a relative path, the path after a
    // bare host, and the path of an absolute URL.
    const std::string letters(200000, 'a');
    EXPECT_EQ("http://localhost/" + letters, Initial(letters));
    EXPECT_EQ("http://example.com/" + letters, Initial("example.com/" + letters));
    EXPECT_EQ("http://example.com/" + letters, Initial("http://example.com/" + letters));
}
} // namespace web_request_url_tests
