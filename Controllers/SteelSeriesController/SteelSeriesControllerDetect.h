/*
 * Declares one detect function per SteelSeries protocol or model variant, to be called with a HID
 * record and a display name. Each returns the controllers it built, and returns an empty result
 * when the record is null, has no path or names a node that already has a device. The record is
 * only borrowed for the call, and the display name is passed on to the protocol object.
 */
#pragma once

#include "DetectionManager.h"
#include "SteelSeriesGeneric.h"

#include <string>

/* Needs the record's product id as well as its path, because one model code covers all the
   keyboards handled here. */
DetectedControllers DetectSteelSeriesApex(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexM(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexTZone(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApex8Zone(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesApexOld(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox3(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5(hid_device_info* info, const std::string& name);
/* The shared worker behind the wireless entries. Its third parameter keeps it from being
   registered directly, so a new wireless model needs its own two-parameter function. */
DetectedControllers DetectSteelSeriesAeroxWireless(hid_device_info* info, const std::string& name, steelseries_type model);
DetectedControllers DetectSteelSeriesAerox3Wireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox3WirelessWired(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5Wireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5WirelessWired(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5DestinyWireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5DestinyWirelessWired(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5DiabloWireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox5DiabloWirelessWired(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox9Wireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox9WirelessWired(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesAerox3WirelessGen2(hid_device_info* info, const std::string& name);
/* Builds the Aerox wireless protocol object, not the one used for the cabled Rival 3. */
DetectedControllers DetectSteelSeriesRival3Wireless(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival3(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival5(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival100(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival300(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival650(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival600(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesRival700(hid_device_info* info, const std::string& name);
/* Also the entry for the Rival 310 mice. */
DetectedControllers DetectSteelSeriesSensei(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesArctisNova3(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesArctis5(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesSiberia(hid_device_info* info, const std::string& name);
DetectedControllers DetectSteelSeriesQCKMat(hid_device_info* info, const std::string& name);
