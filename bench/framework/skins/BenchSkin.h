// The skin the skin benchmarks read: about 1 MB of resources, a scheme and templates of
// nested views with the usual attributes.
#pragma once
#include <string>

// Builds one XML skin text on the first call and returns the same string from then on, so the
// making is paid once and the reference stays valid. Resources come first, then the scheme, then
// templates.
inline const std::string& benchSkin() {
  static const std::string doc = [] {
    std::string d =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<skin>\n<header>\n"
        "\t<info name=\"Skin-Name\" value=\"Bench\"/>\n</header>\n<resources>\n";
    // 7919 shares no factor with 2000, so each number from 0 to 1999 names one bitmap, out of
    // order: i = 1 gives bm1919, i = 2 gives bm1838.
    for (int i = 0; i < 2000; ++i)
      d += "\t<bitmap name=\"bm" + std::to_string(i * 7919 % 2000) + "\" path=\"bitmaps\\b" +
           std::to_string(i) + ".bmp\" mask=\"#FF00FF\"/>\n";
    d += "</resources>\n<scheme>\n\t<color name=\"focus\" value=\"#102030\"/>\n"
         "\t<size name=\"margin\" value=\"6\"/>\n</scheme>\n<templates>\n";
    int t = 0;
    // Tested before a whole template is added, so the text ends slightly over 1 MB.
    while (d.size() < 1024u * 1024u) {
      d += "\t<template name=\"T" + std::to_string(t * 31 % 997) + "_" + std::to_string(t) +
           "\" title=\"Window &amp; " + std::to_string(t) +
           "\" size=\"0,0,400,300\" style=\"dialogstyle|sizable\">\n"
           "\t\t<rowcol name=\"rc\" style=\"vertical\" spacing=\"2,2,4,4\">\n";
      for (int i = 0; i < 6; ++i)
        d += "\t\t\t<text name=\"value" + std::to_string(i) +
             "\" size=\"0,0,scheme.margin*10,20\" style=\"border|led\" just=\"right\"/>\n"
             "\t\t\t<switch name=\"on" +
             std::to_string(i) + "\" size=\"0,0,20,20\" style=\"onoff|rollover\" bitmap=\"bm" +
             std::to_string(i) + "\"/>\n";
      d += "\t\t</rowcol>\n\t</template>\n";
      ++t;
    }
    d += "</templates>\n</skin>\n";
    return d;
  }();
  return doc;
}
