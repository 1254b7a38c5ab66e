/*
 * Checks the defaults of a Flare after Reset and its stored layout. The loading test writes the
 * fields by hand in stored order, reads them back in both byte orders and compares the native
 * result with what the object itself writes.
 */
#include <vector>

#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"

using FlareTest = LightingTest;

TEST_F(FlareTest, ResetGivesOneFadingZoomingElement)
{
    ScopedObject<Flare> flare;
    flare->Reset();
    ASSERT_EQ(1u, flare->GetElements().size());
    const FlareElement& e = flare->GetElements()[0];
    EXPECT_EQ(0u, e.m_ImageIndex);
    EXPECT_EQ(0.5f, e.m_Size);
    EXPECT_EQ(1.0f, e.m_Color.r);
    EXPECT_EQ(0.0f, e.m_Color.a);
    EXPECT_TRUE(e.m_UseLightColor);
    EXPECT_FALSE(e.m_Rotate);
    EXPECT_TRUE(e.m_Zoom && e.m_Fade);
    EXPECT_EQ(0, flare->GetTextureLayout());
    EXPECT_TRUE(flare->GetUseFog());
}

TEST_F(FlareTest, LoadsFromStoredBytesInEitherByteOrder)
{
    // The same fields are written in each order; the big-endian bytes have to go through the
    // swapping reader.
    for (bool big : {false, true})
    {
        SCOPED_TRACE(big);
        settings_test::ByteWriter w(big);
        w.String("glare");
        w.Reference(0); // no texture
        w.Int(3);       // 2 x 2 grid
        w.Int(2);
        for (int i = 0; i < 2; ++i)
        {
            // The values differ per element so that a mix-up shows: the second has image index 2
            // and position 0.25.
            w.Int(UInt32(i + 1));
            w.Float(0.25f * float(i));
            w.Float(2.0f);
            for (float c : {0.5f, 0.25f, 1.0f, 1.0f})
                w.Float(c);
            // The four flags take opposite values in the two elements at the first and last place,
            // which are read as m_UseLightColor and m_Fade. A swapped order would fail the checks
            // on the second element.
            w.Bool(i == 0);
            w.Bool(true);
            w.Bool(false);
            w.Bool(i == 1);
        }
        w.Bool(false);
        w.Pad();
        ScopedObject<Flare> flare;
        if (big)
            ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*flare, w.out));
        else
        {
            ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*flare, w.out));
            // Compares the bytes too, so the order of the fields and the padding after the last
            // flag must match on writing.
            EXPECT_EQ(w.out, settings_test::WriteObject(*flare));
        }
        EXPECT_STREQ("glare", flare->GetName());
        EXPECT_EQ(3, flare->GetTextureLayout());
        ASSERT_EQ(2u, flare->GetElements().size());
        const FlareElement& second = flare->GetElements()[1];
        EXPECT_EQ(2u, second.m_ImageIndex);
        EXPECT_EQ(0.25f, second.m_Position);
        EXPECT_EQ(0.25f, second.m_Color.g);
        EXPECT_FALSE(second.m_UseLightColor);
        EXPECT_TRUE(second.m_Fade);
        EXPECT_FALSE(flare->GetUseFog());
    }
}
