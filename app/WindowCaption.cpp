/*
 * Builds the caption text; a count of zero or below adds nothing, so only positive counts appear.
 */
#include "app/WindowCaption.h"

std::string WindowCaption(const std::string& CallSign, int NewSMSCount, int NewFileCount) {
  std::string caption = CallSign + " - " + "Ormel 2.0b";
  if (NewSMSCount > 0) caption += "    New SMS : " + std::to_string(NewSMSCount);
  if (NewFileCount > 0) caption += "    New Files : " + std::to_string(NewFileCount);
  return caption;
}
