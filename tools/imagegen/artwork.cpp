// The list of the nine images in the order the generated source carries them.

#include "artwork.h"

namespace imagegen {

const std::vector<Artwork>& all_artwork() {
  static const std::vector<Artwork> list = {
      {"_infoGd", true, &draw_info_background}, {"_selectGd", false, &draw_select_button},
      {"_playGd", false, &draw_play_key},       {"_nextGd", false, &draw_next_key},
      {"_exitGd", false, &draw_exit_key},       {"_redGd", false, &draw_red_key},
      {"_cryptGd", false, &draw_crypt_mark},    {"_upGd", false, &draw_up_arrow},
      {"_downGd", false, &draw_down_arrow},
  };
  return list;
}

}  // namespace imagegen
