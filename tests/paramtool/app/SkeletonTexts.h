// The skeleton document of the texts plug-in, as the writer's lines make it.
#pragma once
#include <string>

std::string skeletonOfTexts();
