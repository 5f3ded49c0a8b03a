// Standard data packages of any size for the benchmarks: the shipped package with its products,
// cards and plan rows copied over under new names.
#pragma once

#include <QString>
#include <map>
#include <string>

class ProgramFolder;

// The package the build makes from the standard data.
QString ShippedPackagePath();

// The data files of the shipped package by file name, unpacked through the unpacking folder of `folder`.
std::map<std::string, std::string> ShippedPackageFiles(const ProgramFolder& folder);

// Copies every product, card and plan row `copies` times over, each copy under names ending in its number.
std::map<std::string, std::string> ScaledPackageFiles(const std::map<std::string, std::string>& files, int copies);

// Writes `files` as a package at `path` and gives `path`.
QString WritePackage(const std::map<std::string, std::string>& files, const QString& path);
