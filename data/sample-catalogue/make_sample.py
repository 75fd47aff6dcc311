#!/usr/bin/env python3
"""Writes the sample catalogue (movies.json, persons.json, home.json) beside this script.

Every name, title and text is invented. The output is deterministic (fixed seed) and in the catalogue files'
written form: compact JSON, members in record order, every field present, UTF-8 written as it is.
Run it again after changing it; the catalogue tests check that our reader and writer reproduce the bytes.
"""

import json
import random
import uuid
from pathlib import Path

HERE = Path(__file__).resolve().parent
NAMESPACE = uuid.UUID("5b0f7c9e-2d41-4c8a-9e3b-7a6d1f0c2e84")
STREAM_HOST = "https://stream.flickvane.example"
IMAGE_HOST = "https://img.flickvane.example"
CAPTION_HOST = "https://captions.flickvane.example"
EDITORS = ["subject:64f1a2b3c4d5e6f708192a3b", "subject:64f1a2b3c4d5e6f708192a3c", "client:flickvane:importer"]
STATUS_COLOURS = {"Published": "#4bb958", "Draft": "#8091a5"}

# title, genres, release year (None: not known)
MOVIES = [
    ("The Lantern at Gull Point", ["Mystery", "Drama"], 1934),
    ("Seven Rooms of Winter", ["Drama"], 1948),
    ("A Clockmaker's Alibi", ["Film-Noir", "Mystery"], 1946),
    ("Dust Over Marrow Creek", ["Western"], 1939),
    ("The Glass Orchard", ["Drama", "Romance"], 1952),
    ("Moonlight for Mrs. Tibbet", ["Comedy", "Romance"], 1937),
    ("Signal from Korrin IV", ["Sci-Fi"], 1955),
    ("The Hollow Organist", ["Horror"], 1931),
    ("Paper Crowns for Hettie", ["Comedy"], 1929),
    ("Rustlers of Pale Mesa", ["Western", "Drama"], 1950),
    ("Night Ferry to Vellmark", ["Film-Noir"], 1947),
    ("The Brass Automaton", ["Sci-Fi", "Horror"], 1926),
    ("Whistle Stop Wedding", ["Comedy", "Romance", "Western"], 1941),
    ("Cellar of the Grey Abbot", ["Horror", "Mystery"], 1935),
    ("Smoke in the Velvet Room", ["Film-Noir", "Drama"], 1949),
    ("Two Tickets to Lindenfeld", ["Comedy"], 1938),
    ("The Comet Keepers", ["Sci-Fi", "Drama"], 1958),
    ("Saddle and Psalm", ["Western"], 1944),
    ("The Ninth Umbrella", ["Mystery", "Comedy"], None),
    ("Fog Over Kestle Pier", ["Film-Noir", "Mystery"], 1951),
    ("Professor Quill's Machine", ["Sci-Fi", "Comedy"], 1933),
    ("The Widow of Tern Lane", ["Drama", "Film-Noir"], 1953),
    ("Buttons and Bachelors", ["Comedy"], 1924),
    ("Ashes at Sundown Ridge", ["Western", "Drama"], 1956),
    ("The Mirror Clerk", ["Horror", "Drama"], 1920),
    ("Voyage of the Silent Lark", ["Drama", "Romance"], 1936),
    ("Café Nocturne", ["Romance", "Film-Noir"], 1957),
    ("The Tallow Candle Murders", ["Horror", "Mystery", "Film-Noir"], 1943),
    ("Gentleman of the Sand Sea", ["Drama"], 1928),
    ("Last Train from Orlo Junction", ["Western", "Film-Noir"], 1959),
]
DRAFTS = {6, 14, 22, 28}  # indexes into MOVIES

FIRST_NAMES = ["Orla", "Jasper", "Mirela", "Tobiah", "Henrike", "Casimir", "Winnifred", "Aurelio", "Sibyl",
               "Lorcan", "Ottilie", "Bram", "Zofka", "Evander", "Philippa", "Ignác", "Marisol", "Dunstan",
               "Clementine", "Rafe"]
SURNAMES = ["Penhallow", "Quenby", "Vásquez-Orlov", "Marchbanks", "Tilsworth", "Ferrand", "Corvell", "Dunmere",
            "Eskeland", "Fairlie", "Gorrim", "Hestlow", "Kettleby", "Lornac", "Mallowes", "Oakenshaw",
            "Brökner", "Quarle", "Thimbleby", "Wrenfield"]

ROLES = ["a lighthouse keeper", "a retired magician", "a travelling clerk", "a night-shift typist",
         "a stubborn widow", "a young surveyor", "a disgraced detective", "a choir mistress", "two rival barbers",
         "a ship's cook"]
EVENTS = ["finds a letter that was never sent", "inherits a house nobody will enter",
          "is mistaken for a famous stranger", "hears a song on the radio that no station plays",
          "agrees to guard a locked trunk", "loses a bet to the wrong man", "takes the last seat on a late train",
          "wakes up one hour behind everyone else"]
PLACES = ["a fishing town", "the capital", "a frontier settlement", "an island hotel", "a snowed-in village",
          "a riverside market", "a city that never sleeps", "a crumbling observatory"]
OUTCOMES = ["nothing is quite what it seems.", "the past refuses to stay buried.",
            "an unlikely friendship begins.", "the truth costs more than anyone expected.",
            "every clock in town stops at midnight.", "love arrives at the worst possible moment."]
TRIVIA = ["Shot in nineteen days on a single rented stage.",
          "The rain in the final scene was milk and water.",
          "Nicknamed \"the clockmaker\" by the crew.",
          "Its score was recorded in one night.",
          "The lead learned to ride for the part — and broke a wrist.",
          "Cut by eleven minutes before its première.",
          "The studio cat appears in three scenes.",
          "Filmed under the working title “Blue Cellar”."]
KEYWORDS = ["lighthouse", "inheritance", "train", "letter", "storm", "masquerade", "frontier", "robot", "ghost",
            "jazz", "island", "detective", "wedding", "heist", "comet", "desert", "organ", "umbrella"]


def guid(kind, number):
    return str(uuid.uuid5(NAMESPACE, f"{kind}/{number}"))


def timestamp(day, minute):
    month, day_of_month = divmod(day, 28)
    return f"2023-{month + 1:02d}-{day_of_month + 1:02d}T{9 + minute // 60:02d}:{minute % 60:02d}:00Z"


def item(data, entity_id, status, schema, display, day, rng):
    return {
        "data": data,
        "id": entity_id,
        "created": timestamp(day, rng.randrange(0, 240)),
        "createdBy": rng.choice(EDITORS),
        "lastModified": timestamp(day + 30, rng.randrange(0, 240)),
        "lastModifiedBy": rng.choice(EDITORS),
        "status": status,
        "schemaId": guid("schema", schema),
        "schemaName": schema,
        "schemaDisplayName": display,
        "statusColor": STATUS_COLOURS[status],
    }


def iv(value):
    return {"iv": value}


def rating(rng):
    tenths = rng.randrange(52, 95)
    # Whole ratings are written without a fraction, as the writer prints the shortest form.
    return tenths // 10 if tenths % 10 == 0 else tenths / 10


def make_persons(rng):
    persons = []
    for number in range(40):
        name = f"{FIRST_NAMES[number % 20]} {SURNAMES[(number * 7 + number // 20) % 20]}"
        persons.append(item({"name": iv(name)}, guid("person", number), "Published", "person", "Person",
                            number, rng))
    return persons


def make_movies(rng, persons):
    director_ids = [p["id"] for p in persons[:10]]
    actor_ids = [p["id"] for p in persons[10:]]
    movies = []
    for number, (title, genres, year) in enumerate(MOVIES):
        movie_id = guid("movie", number)
        synopsis = (f"In {rng.choice(PLACES)}, {rng.choice(ROLES)} {rng.choice(EVENTS)}, "
                    f"and {rng.choice(OUTCOMES)}")
        if number == 13:
            trailer = iv(None)
        elif number % 7 == 3:
            trailer = iv("")
        elif number % 7 == 5:
            trailer = None
        else:
            trailer = iv(f"{STREAM_HOST}/{movie_id}/trailer/playlist.m3u8")
        trivia = [{"element": text} for text in rng.sample(TRIVIA, number % 4)]
        data = {
            "title": iv(title),
            "releaseYear": iv(year),
            "genres": iv([genre.lower() for genre in genres]),  # the catalogue stores genres in lower case
            "synopsis": iv(synopsis),
            "directors": iv(rng.sample(director_ids, 2 if number % 9 == 4 else 1)),
            "cast": iv(rng.sample(actor_ids, 3 + number % 3)),
            "keywords": iv([] if number == 17 else rng.sample(KEYWORDS, 2 + number % 3)),
            "movieUrl": iv(f"{STREAM_HOST}/{movie_id}/playlist.m3u8"),
            "trailerUrl": trailer,
            "trivia": None if number == 20 else iv(trivia),
            "userRating": None if number == 25 else iv(rating(rng)),
            "imdbLink": iv("" if number % 5 == 2 else f"https://filmregister.example/entry/{4100 + number * 37}"),
            "subtitlesFile": iv([f"{CAPTION_HOST}/{movie_id}/en.vtt"] if number % 3 == 0 else []),
            "previewImgUrl": iv(f"{IMAGE_HOST}/{movie_id}-preview.png"),
            "thumbUrl": iv(f"{IMAGE_HOST}/{movie_id}-thumb.png"),
            "horizontalThumb": None if number % 2 else iv([]),
            "verticalThumb": None if number % 3 else iv([]),
            "previewImage": None,
        }
        status = "Draft" if number in DRAFTS else "Published"
        movies.append(item(data, movie_id, status, "movie", "Movie", number, rng))
    return movies


def make_home(rng, movies):
    published = [m for m in movies if m["status"] == "Published"]

    def having(*genres):
        return [m["id"] for m in published if set(genres) & set(m["data"]["genres"]["iv"])]

    rows = [
        ("Featured", rng.sample([m["id"] for m in published], 8)),
        ("Classic Noir", having("film-noir")[:10]),
        ("Out West", having("western")[:10]),
        ("Late-Night Frights", having("horror", "sci-fi")[:7]),
    ]
    return [{"title": title, "movies": ids} for title, ids in rows]


def write(name, value):
    text = json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    (HERE / name).write_text(text, encoding="utf-8", newline="")


def main():
    rng = random.Random(1931)
    persons = make_persons(rng)
    movies = make_movies(rng, persons)
    home = make_home(rng, movies)
    write("persons.json", persons)
    write("movies.json", movies)
    write("home.json", home)


if __name__ == "__main__":
    main()
