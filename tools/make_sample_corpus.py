#!/usr/bin/env python3
"""Writes the tagged half of the sample corpus, resources/sample/tagged/*.txt,
from the hand-tagged sentence templates below (CLAWS-style tags, word_TAG).
The raw half, resources/sample/raw/, is written by hand and left alone.

    python3 tools/make_sample_corpus.py [REPOSITORY_ROOT]

The output depends only on this file: the seed is fixed, and templates are
filled in a fixed order, so running it again gives the same bytes."""
import os
import random
import re
import sys

# Slot fillers: each a tagged phrase. A template names a slot as {name} or
# gives its own choices inline as {one_JJ|two_JJ}.
SLOTS = {
    "adj": "old_JJ small_JJ white_JJ empty_JJ quiet_JJ large_JJ cold_JJ new_JJ dark_JJ "
           "warm_JJ pretty_JJ".split(),
    "person": [
        "Anna_NP1", "Tom_NP1", "Mrs_NNB Clark_NP1", "my_APPGE sister_NN1",
        "the_AT doctor_NN1", "our_APPGE neighbour_NN1", "the_AT old_JJ farmer_NN1",
        "her_APPGE brother_NN1", "the_AT teacher_NN1", "Mr_NNB Hale_NP1", "my_APPGE aunt_NN1",
        "the_AT postman_NN1",
    ],
    "name": ["Anna_NP1", "Tom_NP1", "Mrs_NNB Clark_NP1", "Mr_NNB Hale_NP1", "Aunt_NNB Rose_NP1"],
    "place": [
        "the_AT hill_NN1", "the_AT river_NN1", "the_AT station_NN1", "the_AT market_NN1",
        "the_AT church_NN1", "the_AT bridge_NN1", "the_AT harbour_NN1", "the_AT square_NN1",
        "the_AT school_NN1", "the_AT mill_NN1",
    ],
    "time": [
        "in_II the_AT morning_NNT1", "after_II dinner_NN1", "on_II Sunday_NPD1",
        "last_MD week_NNT1", "every_AT1 evening_NNT1", "before_II noon_NN1",
        "in_II the_AT spring_NN1", "at_II night_NNT1", "the_AT next_MD day_NNT1",
    ],
    "num": "two_MC three_MC four_MC five_MC six_MC ten_MC twelve_MC".split(),
    "food": [
        "bread_NN1", "apples_NN2", "fresh_JJ fish_NN", "cheese_NN1", "eggs_NN2",
        "a_AT1 bag_NN1 of_IO flour_NN1", "some_DD plums_NN2", "honey_NN1",
    ],
    "animals": "sheep_NN cows_NN2 horses_NN2 geese_NN2 goats_NN2".split(),
    "weather": "cold_JJ windy_JJ wet_JJ foggy_JJ hot_JJ".split(),
    "colour": "green_JJ blue_JJ white_JJ red_JJ yellow_JJ".split(),
    "room": "kitchen_NN1 hall_NN1 attic_NN1 cellar_NN1 parlour_NN1 study_NN1".split(),
}

# Sentences that every file draws from; most of them mention the house.
SHARED = [
    "the_AT {adj} house_NN1 near_II {place} was_VBDZ built_VVN by_II {person} ._.",
    "{person} walked_VVD slowly_RR to_II the_AT house_NN1 {time} ._.",
    "we_PPIS2 could_VM see_VVI the_AT house_NN1 from_II {place} ._.",
    "the_AT house_NN1 had_VHD {num} windows_NN2 and_CC a_AT1 {colour} door_NN1 ._.",
    "{person} lived_VVD in_II the_AT house_NN1 for_IF {num} years_NNT2 ._.",
    "nobody_PN1 had_VHD opened_VVN the_AT house_NN1 since_II the_AT war_NN1 ._.",
    "there_EX were_VBDR {num} {animals} in_II the_AT field_NN1 behind_II the_AT house_NN1 ._.",
    "the_AT doctor_NN1 came_VVD to_II the_AT house_NN1 {twice_RR|once_RR} a_AT1 week_NNT1 ._.",
    "did_VDD you_PPY see_VVI {person} at_II {place} {time} ?_?",
    "{person} asked_VVD whether_CSW the_AT train_NN1 would_VM be_VBI late_JJ ._.",
    "the_AT {room} of_IO the_AT house_NN1 was_VBDZ {warm_JJ|cold_JJ|dark_JJ|small_JJ} and_CC "
    "smelled_VVD of_IO {bread_NN1|soap_NN1|apples_NN2|smoke_NN1} ._.",
    "{person} painted_VVD the_AT fence_NN1 {colour} "
    "{on_II Sunday_NPD1|last_MD week_NNT1|in_II the_AT spring_NN1} ._.",
    "is_VBZ the_AT house_NN1 on_II the_AT corner_NN1 still_RR for_IF sale_NN1 ?_?",
    "a_AT1 {narrow_JJ|stony_JJ|short_JJ} path_NN1 ran_VVD from_II the_AT gate_NN1 to_II "
    "the_AT house_NN1 ._.",
]

TOPICS = {
    "village": [
        "the_AT village_NN1 lay_VVD in_II a_AT1 {narrow_JJ|green_JJ|quiet_JJ|deep_JJ} "
        "valley_NN1 between_II two_MC hills_NN2 ._.",
        "{person} kept_VVD {animals} in_II the_AT meadow_NN1 by_II {place} ._.",
        "the_AT church_NN1 bell_NN1 rang_VVD {time} and_CC everyone_PN1 heard_VVD it_PPH1 ._.",
        "in_II winter_NN1 the_AT pond_NN1 froze_VVD and_CC the_AT village_NN1 was_VBDZ very_RG "
        "quiet_JJ ._.",
        "{person} mended_VVD the_AT roof_NN1 of_IO the_AT {barn_NN1|house_NN1|shed_NN1} "
        "after_II the_AT storm_NN1 ._.",
        "the_AT children_NN2 played_VVD by_II {place} until_CS it_PPH1 got_VVD dark_JJ ._.",
        "a_AT1 {old_JJ|small_JJ|colour} cart_NN1 stood_VVD outside_II the_AT inn_NN1 all_DB "
        "day_NNT1 ._.",
        "{person} said_VVD that_CST the_AT well_NN1 had_VHD never_RR run_VVN dry_JJ ._.",
        "the_AT road_NN1 to_II {place} was_VBDZ {narrow_JJ|steep_JJ|muddy_JJ} and_CC full_JJ "
        "of_IO stones_NN2 ._.",
        "when_CS the_AT snow_NN1 melted_VVD ,_, the_AT river_NN1 rose_VVD quickly_RR ._.",
        "the_AT house_NN1 at_II the_AT end_NN1 of_IO the_AT lane_NN1 belonged_VVD to_II "
        "{person} ._.",
    ],
    "market": [
        "{person} bought_VVD {food} at_II the_AT market_NN1 {time} ._.",
        "the_AT shop_NN1 on_II the_AT corner_NN1 sells_VVZ {food} and_CC newspapers_NN2 ._.",
        "the_AT stalls_NN2 opened_VVD early_RR and_CC closed_VVD before_II noon_NN1 ._.",
        "{person} sold_VVD {food} from_II a_AT1 {old_JJ|small_JJ|colour} van_NN1 ._.",
        "how_RGQ much_DA1 did_VDD you_PPY pay_VVI for_IF {food} ?_?",
        "the_AT baker_NN1 gave_VVD {person} a_AT1 {warm_JJ|large_JJ|small_JJ} loaf_NN1 ._.",
        "prices_NN2 were_VBDR higher_JJR than_CSN last_MD year_NNT1 ,_, said_VVD {person} ._.",
        "a_AT1 {small_JJ|black_JJ|hungry_JJ} dog_NN1 waited_VVD patiently_RR under_II the_AT "
        "fish_NN stall_NN1 ._.",
        "the_AT square_NN1 was_VBDZ crowded_JJ {time} ._.",
        "{person} carried_VVD {food} home_RL in_II a_AT1 basket_NN1 ._.",
        "the_AT house_NN1 behind_II the_AT market_NN1 had_VHD a_AT1 {colour} door_NN1 ._.",
    ],
    "letters": [
        "dear_JJ {name} ,_, thank_VV0 you_PPY for_IF your_APPGE "
        "{long_JJ|kind_JJ|cheerful_JJ} letter_NN1 ._.",
        "I_PPIS1 arrived_VVD at_II {place} {time} ,_, tired_JJ but_CCB happy_JJ ._.",
        "the_AT train_NN1 was_VBDZ {cold_JJ|crowded_JJ|slow_JJ} and_CC the_AT journey_NN1 "
        "took_VVD {num} hours_NNT2 ._.",
        "please_RR give_VV0 my_APPGE love_NN1 to_II {person} ._.",
        "we_PPIS2 have_VH0 found_VVN a_AT1 {adj} house_NN1 by_II the_AT sea_NN1 ._.",
        "the_AT house_NN1 has_VHZ {num} rooms_NN2 and_CC a_AT1 {small_JJ|large_JJ|pretty_JJ} "
        "garden_NN1 ._.",
        "I_PPIS1 will_VM write_VVI again_RT when_CS the_AT weather_NN1 improves_VVZ ._.",
        "it_PPH1 was_VBDZ {weather} {time} ,_, so_CS we_PPIS2 stayed_VVD indoors_RL ._.",
        "have_VH0 you_PPY heard_VVN from_II {person} since_II the_AT spring_NN1 ?_?",
        "yours_PPGE sincerely_RR ,_, {name}",
        "I_PPIS1 have_VH0 never_RR seen_VVN such_DA a_AT1 {busy_JJ|pretty_JJ|quiet_JJ} "
        "harbour_NN1 !_!",
    ],
    "seasons": [
        "in_II the_AT spring_NN1 the_AT garden_NN1 was_VBDZ full_JJ of_IO flowers_NN2 ._.",
        "the_AT {hot_JJ|long_JJ|dry_JJ} summer_NN1 dried_VVD the_AT fields_NN2 around_II "
        "the_AT house_NN1 ._.",
        "leaves_NN2 fell_VVD from_II the_AT {old_JJ|tall_JJ} trees_NN2 in_II October_NPM1 ._.",
        "it_PPH1 was_VBDZ {weather} {time} and_CC the_AT wind_NN1 blew_VVD hard_RR ._.",
        "{person} planted_VVD beans_NN2 and_CC potatoes_NN2 in_II the_AT "
        "{new_JJ|long_JJ|sunny_JJ} bed_NN1 ._.",
        "the_AT first_MD frost_NN1 came_VVD early_RR that_DD1 year_NNT1 ._.",
        "{person} picked_VVD apples_NN2 from_II the_AT tree_NN1 by_II the_AT house_NN1 ._.",
        "rain_NN1 fell_VVD all_DB night_NNT1 on_II the_AT roof_NN1 of_IO the_AT house_NN1 ._.",
        "the_AT days_NNT2 grew_VVD longer_JJR and_CC the_AT evenings_NNT2 warmer_JJR ._.",
        "snow_NN1 covered_VVD {place} and_CC the_AT fields_NN2 behind_II the_AT village_NN1 ._.",
        "will_VM it_PPH1 be_VBI {weather} again_RT tomorrow_RT ?_?",
    ],
}

LINES_PER_FILE = {"village": 78, "market": 72, "letters": 70, "seasons": 74}
FILE_NAMES = {"village": "01-village.txt", "market": "02-market.txt",
              "letters": "03-letters.txt", "seasons": "04-seasons.txt"}


def fill(template, rng):
    out = template
    while "{" in out:
        start = out.index("{")
        end = out.index("}", start)
        name = out[start + 1:end]
        choices = name.split("|") if "|" in name else SLOTS[name]
        choice = rng.choice(choices)
        out = out[:start] + choice + out[end + 1:]  # a choice may name a slot in its turn
    return out


def capitalised(sentence):
    sentence = re.sub(r"\b([Aa])_AT1 (?=[aeiou])", r"\1n_AT1 ", sentence)  # an old house
    return sentence[:1].upper() + sentence[1:]


def make_file(topic, rng):
    lines = ['<text id="sample-%s">' % topic]
    seen = set()
    pool = TOPICS[topic] * 2 + SHARED  # the file's own topic twice as often
    count = 0
    while count < LINES_PER_FILE[topic]:
        sentences = 2 if rng.random() < 0.12 else 1  # now and then two sentences a line
        line = []
        for _ in range(sentences):
            sentence = capitalised(fill(rng.choice(pool), rng))
            if sentence not in seen:
                seen.add(sentence)
                line.append(sentence)
        if not line:
            continue
        if count % 6 == 0:
            lines.append("<p>")
        lines.append(" ".join(line))
        count += 1
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    folder = os.path.join(root, "resources", "sample", "tagged")
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20261221)
    for topic in ["village", "market", "letters", "seasons"]:
        with open(os.path.join(folder, FILE_NAMES[topic]), "w", encoding="ascii",
                  newline="\n") as f:
            f.write(make_file(topic, rng))


if __name__ == "__main__":
    main()
