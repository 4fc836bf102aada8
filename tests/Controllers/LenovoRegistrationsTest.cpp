/*
 * Pins the HID registrations of the Lenovo detectors, with ids, match fields and order, and the
 * text form of a byte list.
 */
#include "HIDFamilyDetection.h"

#include "Controllers/LenovoControllers/LenovoDetect.h"
#include "Controllers/LenovoControllers/LenovoHexBytes.h"

#include <gtest/gtest.h>

TEST(LenovoRegistrationsTest, TwentyFiveRecordsInTryingOrder)
{
    // ANY leaves a field out of the match: most rows accept any interface, and the K500 row fixes
    // the interface but no usage.
    constexpr int ITE = 0x048D, LENOVO = 0x17EF, ANY = -1;
    // Order counts, and so does the vendor id: product 0xC955 stands under both vendors and leads
    // to different names. A name may repeat, as "Lenovo Legion 7 Gen 9" does for products 0xC998
    // and 0xC997.
    const HIDRegistration expected[] = {
        {"Lenovo Ideapad 3-15ach6", ITE, 0xC963, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2020", ITE, 0xC955, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2021 Ideapad", ITE, 0xC963, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2021", ITE, 0xC965, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2022 Ideapad", ITE, 0xC973, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2022", ITE, 0xC975, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2023 Ideapad", ITE, 0xC984, ANY, 0xFF89, 0xCC},
        {"Lenovo 5 2023", ITE, 0xC985, ANY, 0xFF89, 0xCC},
        {"Lenovo Legion K500", LENOVO, 0x60D5, 3, ANY, ANY},
        {"Lenovo Legion K510 Mini Pro", LENOVO, 0x619A, 1, 0xFF1C, 0x92},
        {"Lenovo Legion M300", LENOVO, 0x60E4, ANY, 0xFF01, 0x01},
        {"Lenovo", LENOVO, 0xC955, ANY, 0xFF89, 0xCC},
        {"Lenovo Legion 5 Gen 10", ITE, 0xC195, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 10", ITE, 0xC197, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 7", ITE, 0xC978, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 8", ITE, 0xC988, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 9", ITE, 0xC998, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 9", ITE, 0xC997, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7S Gen 7", ITE, 0xC977, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7S Gen 8", ITE, 0xC987, ANY, 0xFF89, 0x07},
        {"Lenovo Legion Y740", ITE, 0xC935, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7S Gen 5", ITE, 0xC957, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 5", ITE, 0xC956, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7S Gen 6", ITE, 0xC967, ANY, 0xFF89, 0x07},
        {"Lenovo Legion 7 Gen 6", ITE, 0xC968, ANY, 0xFF89, 0x07},
    };
    // The expected rows follow the order of this list, so moving a detector here moves its rows as
    // well.
    const HIDDetectFunctionPointer detect[] = {
        &DetectLenovo4ZoneUSBControllers, &DetectLenovoK500Controllers,        &DetectLenovoK510Controllers,
        &DetectLenovoM300Controllers,     &DetectLenovoMotherboardControllers, &DetectLenovoGen7_8Controllers,
        &DetectLenovoUSBControllers,
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(RegisteredHIDRecords(detect), expected));
}

TEST(LenovoHexBytesTest, TwoDigitsPerByteOneBlankBetween)
{
    // Small values keep their leading zero, letters are lower case and a final zero byte is not
    // dropped. No bytes give an empty text, with no stray blank.
    const struct
    {
        std::vector<uint8_t> bytes;
        const char*          text;
    } cases[] = {{{}, ""}, {{0x0A}, "0a"}, {{0x07, 0xB2, 0x00}, "07 b2 00"}};
    for(const auto& c : cases)
    {
        EXPECT_EQ(FormatHexBytes(c.bytes), c.text);
    }
}
